/*
 * Runs the import of an older company folder against a real database and checks what the new
 * tables hold afterwards. The old company is written as an SQLite file from plain SQL, whatever
 * back end the new one uses, and its folder goes through the fixture's import() to
 * importPreviousVersion(). The fixture first stores a company named Before and an account 9000,
 * which tell replaced data from kept data. Progress and warnings come back through callbacks, a
 * stop comes as a CompanyDataError, and the folder checks are tested apart from any import.
 */
#include "CompanyFixture.h"

#include "companydata/CompanyDataError.h"
#include "companydata/PreviousVersionImport.h"
#include "session/Access.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace kor::test {
namespace {

const QString Title = QStringLiteral("Kor General Ledger");

// A previous version's company folder, written with its own, older table layouts.
QString writeOldCompany(const QString &folder, const QStringList &statements)
{
    // SQLite creates a missing file but not a missing folder, so the path has to exist before the
    // database is opened.
    QDir().mkpath(folder);
    // Qt keeps connections in one list by name, and adding a name twice replaces the earlier
    // connection; a fresh UUID keeps this one apart from those the program has open.
    const QString name = QUuid::createUuid().toString();
    {
        // The inner block ends this handle before removeDatabase() is called. Qt complains of a
        // connection still in use if a QSqlDatabase or a query on it is alive at that point.
        QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", name);
        old.setDatabaseName(QDir(folder).filePath("company.DAT"));
        EXPECT_TRUE(old.open());
        for (const QString &sql : statements) {
            QSqlQuery q(old);
            // A failed statement is reported with its SQL and the engine's message, and the rest
            // still run, so one mistake in a layout shows up where it was made.
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        }
        old.close();
    }
    QSqlDatabase::removeDatabase(name);
    return folder;
}

// An old layout from before account IDs, currencies on invoices and inventory.
const QStringList OldLayouts = {
    "CREATE TABLE Company (CompanyNo INTEGER, CompanyName TEXT, FiscalYear INTEGER, DfltSalesGLAccount TEXT)",
    "INSERT INTO Company VALUES (1, 'Old Books', 2007, '4000')",
    "CREATE TABLE GLAccnt (GLAccount TEXT, AccountName TEXT, AccountType INTEGER)",
    "INSERT INTO GLAccnt VALUES ('1005', 'Bank', 1), ('3110', 'Retained', 5), ('4000', 'Sales', 3)",
    "CREATE TABLE GLHist (GLAccount TEXT, GLYear INTEGER, GLPeriod INTEGER, Source TEXT, TransType TEXT, "
    "JVNumber INTEGER, TransDate TEXT, Amount INTEGER)",
    "INSERT INTO GLHist VALUES ('4000', 2007, 3, 'GL', 'JV', 7, '2007-03-31', -1250000), "
    "('1005', 2007, 3, 'GL', 'JV', 7, '2007-03-31', 1250000)",
    "CREATE TABLE Currency (CurrencyID INTEGER, CurrencyName TEXT, ExchangeRate REAL, APGLAccount TEXT, "
    "APDiscGLAccount TEXT, ARGLAccount TEXT, ARDiscGLAccount TEXT, DfltWriteOffGLAccount TEXT, "
    "APExchangeGLAccount TEXT)",
    "INSERT INTO Currency VALUES (1, 'Dollars', 1.0, '1005', '4000', '1005', '4000', '4000', '3110')",
    "CREATE TABLE Customer (CustomerID INTEGER, CustomerNo TEXT, CustomerName TEXT, CurrencyID INTEGER, "
    "BillToNo TEXT, BillToOnly INTEGER)",
    "INSERT INTO Customer VALUES (1, 'C1', 'Buyer', 1, NULL, 1), (2, 'C1-S', 'Ship-to of Buyer', NULL, 'C1', "
    "0)",
    "CREATE TABLE ARInv (ARInvoiceID INTEGER, CustomerID INTEGER, BillToID INTEGER, InvoiceNo TEXT, "
    "InvoiceAmount INTEGER)",
    "INSERT INTO ARInv VALUES (0, 1, 1, '500', 990000)",
    "CREATE TABLE ARPmt (PaymentID INTEGER, BillToID INTEGER, ChequeAmount INTEGER)",
    "INSERT INTO ARPmt VALUES (0, 1, 990000)",
    "CREATE TABLE Item (ItemNo TEXT, ItemDescription TEXT, SalesGLAccount TEXT)",
    "INSERT INTO Item VALUES ('W-1', 'Widget', '4000'), ('W-2', 'Wodget', '4000')",
    "CREATE TABLE ARInvDet (ARInvoiceID INTEGER, Seq INTEGER, Quantity REAL, ItemNo TEXT, UnitPrice INTEGER)",
    "INSERT INTO ARInvDet VALUES (0, 1, 2.0, 'W-2', 495000)",
    "CREATE TABLE JVDet (JVID INTEGER, Seq INTEGER, GLAccount TEXT, GLAmount INTEGER)",
    "INSERT INTO JVDet VALUES (0, 1, '1005', 10000), (0, 2, '3110', -10000), (0, 3, '9999', 0)",
    "CREATE TABLE IHist (ItemID INTEGER, TransType TEXT, TransDescription TEXT, Quantity REAL)",
    "INSERT INTO IHist VALUES (1, 'Receipt', 'PO: 77', 5), (1, 'Receipt', 'Count', 1), (1, 'Sale', '', -2), "
    "(1, 'Gift', '', -1)"};

// Holds a current company with known contents, so that after an import each test can see whether
// the old data took its place.
class ImportTest : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // The base fixture can leave db empty; the inserts below would then go through a null
        // pointer.
        if (!db) return;
        db->insert(make(u"Company",
                        {{"CompanyNo", 1}, {"CompanyName", "Before"}, {"ApplicationVersion", "2008.5"}}));
        // Neither the number 9000 nor the ID 9 occurs in the old layouts, so this row cannot be
        // mistaken for an imported one.
        db->insert(
            make(u"GLAccnt",
                 {{"GLAccountID", 9}, {"GLAccount", "9000"}, {"AccountName", "Kept"}, {"AccountType", 4}}));
    }
    QStringList warnings;
    QStringList statuses;
    // Collects what the import reports in the two lists above and lets its exceptions through to
    // the test. The lists are not cleared, so a second import in the same test adds to them.
    void import(const QString &old)
    {
        importPreviousVersion(*db, old, Title,
                              {.status = [&](const QString &s) { statuses << s; },
                               .warning = [&](const QString &w) { warnings << w; }});
    }
    // Fetches a single column of the row whose key column has the given value, which keeps each
    // check to one line.
    QVariant field(const char *table, const char *keyField, const QVariant &key, const char *result)
    {
        return db->lookup(QString::fromLatin1(table), {keyField}, {key}, QString::fromLatin1(result));
    }
};

TEST_P(ImportTest, ConvertsOlderLayouts)
{
    import(writeOldCompany(tmp.filePath("Old"), OldLayouts));
    // Accounts numbered in the old order; retained earnings from the type.
    EXPECT_EQ(field("GLAccnt", "GLAccount", "1005", "GLAccountID").toInt(), 1);
    // Accounts get their IDs from their place in the old table: 1005 is 1, 3110 is 2 and 4000 is
    // 3. The old table had no ID column, and the checks further down rely on these three values.
    EXPECT_EQ(field("GLAccnt", "GLAccount", "4000", "GLAccountID").toInt(), 3);
    // The old layout has no such flag; account 3110 gets it from its account type 5.
    EXPECT_TRUE(field("GLAccnt", "GLAccount", "3110", "RetainedEarnings").toBool());
    EXPECT_FALSE(db->locate(u"GLAccnt", {"GLAccount"}, {QStringLiteral("9000")}))
        << "old data replaces the new";
    // History and JV lines find their accounts by number; an unknown number stays empty.
    const auto hist = db->select({.table = "GLHist"});
    ASSERT_EQ(hist.size(), 2u);
    // The first old history row names account 4000 and the second 1005, hence 3 and then 1.
    EXPECT_EQ(hist[0].integer(u"GLAccountID"), 3);
    EXPECT_EQ(hist[1].integer(u"GLAccountID"), 1);
    EXPECT_TRUE(field("JVDet", "Seq", 3, "GLAccountID").isNull());
    EXPECT_FALSE(hist[0].boolean(u"Reconciled"));
    // Neither flag exists in the old history table, so the import has to fill them in: a stored
    // false, not null.
    EXPECT_FALSE(hist[0].isNull(u"Reconciling"));
    // The company record: default sales account by number, version stamped.
    const Record company = *db->first({.table = "Company"});
    EXPECT_EQ(company.text(u"CompanyName"), "Old Books");
    EXPECT_EQ(company.integer(u"DfltSalesGLAccountID"), 3);
    // The old company record has no such column, so the 1 is supplied by the import; BackupOnExit
    // is missing there too but stays null.
    EXPECT_EQ(company.integer(u"ARInvoiceCopies"), 1);
    EXPECT_EQ(company.text(u"ApplicationVersion"), "2008.5");
    EXPECT_TRUE(company.isNull(u"BackupOnExit"));
    // Currency accounts by number, gain/loss from the old exchange account.
    const Record currency = *db->findByKey(u"Currency", {1});
    EXPECT_EQ(currency.integer(u"APGLAccountID"), 1);
    // The old exchange account is 3110, the second account, so its ID is 2.
    EXPECT_EQ(currency.integer(u"GainLossExchangeGLAccntID"), 2);
    // Ship-to customers without a currency are left behind.
    EXPECT_EQ(db->recordCount(u"Customer"), 1);
    // The old invoice names no currency; 1 is the currency of customer 1, to whom it belongs. The
    // invoice ID 0 is kept as a real key and must not be taken for a missing one.
    EXPECT_EQ(field("ARInv", "ARInvoiceID", 0, "CurrencyID").toInt(), 1);
    // The old payment has only BillToID, so its 1 becomes the customer.
    EXPECT_EQ(field("ARPmt", "PaymentID", 0, "CustomerID").toInt(), 1);
    // Payments come in marked as reconciled, while history rows are not.
    EXPECT_TRUE(field("ARPmt", "PaymentID", 0, "Reconciled").toBool());
    // Items numbered afresh; invoice lines find them by item number.
    EXPECT_EQ(field("Item", "ItemNo", "W-2", "ItemID").toInt(), 2);
    // The line names W-2, the second item in the old table, and so gets ID 2.
    EXPECT_EQ(field("ARInvDet", "ARInvoiceID", 0, "ItemID").toInt(), 2);
    EXPECT_EQ(field("JVDet", "Seq", 2, "GLAccountID").toInt(), 2);
    // Inventory history types from their old names.
    std::vector<QVariant> types;
    for (const Record &r : db->select({.table = "IHist"}))
        types.push_back(r.value(u"TransType"));
    ASSERT_EQ(types.size(), 4u);
    // Receipts are split by their description: the one with 'PO: 77' becomes 3 and the one with
    // 'Count' becomes 4. A sale becomes 2, and the unknown type 'Gift' is kept as a row without a
    // type.
    EXPECT_EQ(types[0].toInt(), 3);
    EXPECT_EQ(types[1].toInt(), 4);
    EXPECT_EQ(types[2].toInt(), 2);
    EXPECT_TRUE(types[3].isNull());
    // Missing tables are named one by one, with the version that brought them.
    EXPECT_TRUE(
        warnings.contains("Warehouse data could not be imported...\rIgnore this message if importing from "
                          "a version prior to v2.0"));
    // JVDet is in the old data but JV is not, and the warning goes by table: having the lines does
    // not excuse the missing headers.
    EXPECT_TRUE(warnings.contains("JV.DAT data could not be imported."));
    EXPECT_EQ(statuses.first(), "Deleting JVDet.DAT");
    EXPECT_TRUE(statuses.contains("Importing FStmtCtl.DAT"));
}

TEST_P(ImportTest, UsersLogInAfterwardsAndNoPasswordStaysAsTyped)
{
    // Bob's password is already a hash when the old file is written, so both stored forms go
    // through the same import.
    const QString kept = hashPassword("Hashed1");
    QStringList layouts = OldLayouts;
    layouts << "CREATE TABLE Users (UserName TEXT, Password TEXT, Security INTEGER)"
            << QString("INSERT INTO Users VALUES ('Ann', 'Secret', 1), ('Bob', '%1', 0), ('Cy', '', 0)")
                   .arg(kept);
    import(writeOldCompany(tmp.filePath("Old"), layouts));
    const QString ann = field("Users", "UserName", "Ann", "Password").toString();
    // Ann's plain password must come out hashed and still let her log in with what she used to
    // type.
    EXPECT_TRUE(isPasswordHash(ann));
    EXPECT_TRUE(verifyPassword("Secret", ann));
    // Hashing a hash once more would lock the user out, so an existing one has to be carried over
    // unchanged.
    EXPECT_EQ(field("Users", "UserName", "Bob", "Password").toString(), kept);
    EXPECT_EQ(field("Users", "UserName", "Cy", "Password").toString(), "");
}

TEST_P(ImportTest, StopLeavesTheCompanyAsItWas)
{
    // Each case adds one bad row to layouts that import without error otherwise: a second item
    // W-1, or a history row for the unknown account 9999. The message then has to begin and end as
    // given.
    const struct
    {
        const char *extraRow;
        const char *start;
        const char *end;
    } cases[] = {{"INSERT INTO Item VALUES ('W-1', 'Widget again', '4000')",
                  "An error occurred while trying to import data from Item.DAT\rThis version does not allow "
                  "duplicate data",
                  "This must be corrected using the old version of the program before data can be imported."},
                 // History must name an account: an unknown number cannot be carried over.
                 {"INSERT INTO GLHist VALUES ('9999', 2007, 3, 'GL', 'JV', 8, '2007-03-31', 5)",
                  "Field 'GLAccountID' of table 'GLHist' must have a value", ""}};
    // Numbers the folders Old1 and Old2; in a shared folder the second round's CREATE TABLE
    // statements would meet tables that already exist.
    int n = 0;
    for (const auto &c : cases) {
        QStringList layouts = OldLayouts;
        layouts << c.extraRow;
        try {
            import(writeOldCompany(tmp.filePath(QString("Old%1").arg(++n)), layouts));
            // Reached only if nothing was thrown, which would mean that the bad row was let in.
            ADD_FAILURE() << "imported: " << c.extraRow;
        } catch (const CompanyDataError &e) {
            EXPECT_TRUE(e.message().startsWith(c.start)) << e.message().toStdString();
            EXPECT_TRUE(e.message().endsWith(c.end)) << e.message().toStdString();
        }
        // Both rounds use the same database, so the second also starts from what the first one
        // left behind.
        EXPECT_EQ(db->first({.table = "Company"})->text(u"CompanyName"), "Before");
        EXPECT_EQ(db->recordCount(u"GLAccnt"), 1);
        // The fixture stores no history, so a single row here would be left over from the stopped
        // import.
        EXPECT_EQ(db->recordCount(u"GLHist"), 0);
        // A second connection can only be opened if the import has given up its sole use of the
        // company, even when it ended in an exception.
        EXPECT_NO_THROW(openAgain()) << "the company is shared again";
    }
}

TEST_P(ImportTest, FolderChecksTouchNothing)
{
    const QString old = writeOldCompany(tmp.filePath("Old"), OldLayouts);
    const QString empty = tmp.filePath("Empty");
    QDir().mkpath(empty);
    // On SQLite the open company is itself a folder. Elsewhere a path that differs from the old
    // folder takes its place, so that the good folder is not refused as the current one.
    const QString current = GetParam() == Backend::SQLite ? folder : old + "-elsewhere";
    EXPECT_EQ(checkImportFolder("", current), "Database folder name must be entered");
    EXPECT_EQ(checkImportFolder(current, current), "Database to import from cannot be current database");
    EXPECT_EQ(checkImportFolder("/ab", current), "Database folder name invalid");
    EXPECT_EQ(checkImportFolder(tmp.filePath("Missing"), current), "The specified folder does not exist");
    // Why the data cannot be read is said in words, not in the engine's.
    const QString notData = tmp.filePath("NotData");
    QDir().mkpath(notData);
    {
        // The name is right but the content is not, so this gets past the search for company.DAT.
        // The block closes the file and writes it out before the check reads it.
        QFile garbage(notData + "/company.DAT");
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
    }
    for (const auto &[place, reason] :
         {std::pair{empty, QStringLiteral("The folder holds no company data file (company.DAT).")},
          std::pair{notData, QStringLiteral("company.DAT is not a company data file, or it is damaged.")}})
        EXPECT_EQ(checkImportFolder(place, current),
                  "Database data could not be read from '" + place + "'...\r\r" + reason);
    EXPECT_EQ(checkImportFolder(old, current), "");
    // Only on SQLite can the old folder be the company's own, so the test with a trailing
    // separator makes sense only there.
    if (GetParam() == Backend::SQLite) {
        EXPECT_EQ(checkImportFolder(folder + "/", folder),
                  "Database to import from cannot be current database");
    }
    // The checks run while the company is open and must leave its data alone.
    EXPECT_EQ(db->first({.table = "Company"})->text(u"CompanyName"), "Before");
}

KOR_ON_BOTH_BACKENDS(ImportTest);

} // namespace
} // namespace kor::test
