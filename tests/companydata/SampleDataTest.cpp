/*
 * Loads the sample company into a database and checks the result: row counts, control numbers,
 * sums across tables, dates that follow the load date, and the Canadian wording. Each test calls
 * LoadSampleData itself on the fixture's db and then reads the tables back, so no test relies on
 * rows another one loaded. The last test goes further: it posts the journals, edits rows with
 * plain SQL and expects verifyAuditChain to name the row that differs. There the order matters,
 * because posting fills tables that a fresh load leaves empty.
 */
#include "CompanyFixture.h"

#include "companydata/SampleData.h"
#include "database/audit/AuditChain.h"
#include "journal/JVPosting.h"

#include <QSqlError>
#include <QSqlQuery>

#include <map>

namespace kor::test {
namespace {

class SampleDataTest : public CompanyFixture
{
protected:
    // Counts the whole table without a filter. The Latin-1 conversion is enough because the table
    // names passed in are plain ASCII.
    qint64 count(const char *table) { return db->recordCount(QString::fromLatin1(table)); }
    // Searches by account ID and takes the result as text. A null value becomes an empty string,
    // so the comparison fails with a readable message.
    QString accountName(int id)
    {
        return db->lookup(u"GLAccnt", {"GLAccountID"}, {id}, u"AccountName").toString();
    }
};

TEST_P(SampleDataTest, LoadsEveryFixedCountAndNothingPosted)
{
    // The load date drives the fiscal year: mid-June 2024 gives 2024 below, while the January test
    // gets the year before its load date.
    LoadSampleData(*db, SampleRegion::Generic, QDate(2024, 6, 15));
    // The zeros matter as much as the other counts: GLHist and GLActual must stay empty because
    // loading does not post. The keys are pointers, so the map is ordered by address and not by
    // name, which does no harm as it is only walked and never searched.
    const std::map<const char *, qint64> expected = {
        {"GLAccnt", 72}, {"JV", 34},       {"GLBudget", 16}, {"FStmt", 2},    {"FStmtLin", 50},
        {"APInv", 12},   {"ARInv", 12},    {"Customer", 7},  {"Vendor", 10},  {"Item", 12},
        {"ItemType", 5}, {"Warehse", 2},   {"IReceipt", 2},  {"IAdjust", 3},  {"Bank", 3},
        {"Currency", 3}, {"Tax", 3},       {"CusType", 3},   {"VendType", 3}, {"Salesman", 3},
        {"CBalance", 7}, {"VBalance", 10}, {"Company", 1},   {"GLHist", 0},   {"GLActual", 0},
        {"Users", 0},    {"GLAcSub1", 0},  {"APCheq", 0},    {"ARPmt", 0},    {"Logo", 0}};
    for (const auto &[table, n] : expected)
        EXPECT_EQ(count(table), n) << table;
    // Account IDs have gaps at 6 and 25, so the count of 72 must not be taken for the highest ID.
    EXPECT_EQ(db->recordCount(u"GLAccnt", "GLAccountID IN (6, 25)"), 0);
    // Binding the boolean leaves its spelling to the driver, so one filter serves both backends.
    EXPECT_EQ(db->recordCount(u"JV", "Posted = :t", {{"t", true}}), 0);

    const Record company = *db->first({.table = "Company"});
    EXPECT_EQ(company.text(u"CompanyName"), "Sample Data");
    EXPECT_EQ(company.integer(u"FiscalYear"), 2024);
    EXPECT_EQ(company.integer(u"BackupOnExit"), 2);
    EXPECT_EQ(company.text(u"ApplicationVersion"), "2008.5");
    const Record jvCtl = *db->first({.table = "JVCtl"});
    // JV IDs start at 0, so 34 vouchers use 0 to 33 and the next is 34. Numbers run 1001 ahead of
    // the IDs: ID 33 is JV 1034, which makes 1035 the next number.
    EXPECT_EQ(jvCtl.integer(u"NextJVID"), 34);
    EXPECT_EQ(jvCtl.integer(u"NextJVNumber"), 1035);
    EXPECT_EQ(db->first({.table = "ItemCtl"})->integer(u"NextInvReceiptNo"), 1003);
    EXPECT_EQ(db->first({.table = "FStmtCtl"})->integer(u"NextStmtID"), 3);
    EXPECT_EQ(accountName(32), "Retained Earnings");
    // Exactly one account may carry this flag; the count would expose a second one that the name
    // check above cannot see.
    EXPECT_EQ(db->recordCount(u"GLAccnt", "RetainedEarnings = :t", {{"t", true}}), 1);
    // These two lookups go by account number, a text column, instead of by ID.
    EXPECT_EQ(db->lookup(u"GLAccnt", {"GLAccount"}, {"1821"}, u"AccountType").toInt(), 2);
    EXPECT_EQ(db->lookup(u"GLAccnt", {"GLAccount"}, {"3111"}, u"AccountType").toInt(), 4);
}

// Checks relations between tables and hardly any fixed figures, so most of it still holds if the
// sample amounts change. It walks from each JV to its lines and on to the invoice it came from,
// then compares stock with its history and statement links with their lines.
TEST_P(SampleDataTest, BooksAreConsistent)
{
    LoadSampleData(*db, SampleRegion::Generic, QDate(2024, 6, 15));
    // Every JV balances, its amount is its debits, and its accounts exist.
    for (const Record &jv : db->select({.table = "JV"})) {
        // Amounts are signed whole units with debits positive. Lines of 100, -60 and -40 give a
        // sum of 0 and debits of 100, and the JV's own amount must then be 100.
        qint64 sum = 0, debits = 0;
        for (const Record &line : db->select(
                 {.table = "JVDet", .filter = "JVID = :id", .filterParams = {{"id", jv.value(u"JVID")}}})) {
            sum += *line.units(u"GLAmount");
            debits += std::max<qint64>(0, *line.units(u"GLAmount"));
            EXPECT_TRUE(db->findByKey(u"GLAccnt", {line.value(u"GLAccountID")}))
                << jv.integer(u"JVNumber").value();
        }
        EXPECT_EQ(sum, 0) << "JV " << jv.integer(u"JVNumber").value();
        EXPECT_EQ(jv.units(u"JVAmount"), debits);
        const QString source = jv.text(u"Source");
        if (source == "AR") {
            const auto inv = db->findByKey(u"ARInv", {jv.value(u"ARInvoiceID")});
            // Stops the test here, since the lines below dereference the invoice.
            ASSERT_TRUE(inv);
            EXPECT_EQ(inv->value(u"CustomerID"), jv.value(u"CustomerID"));
            EXPECT_EQ(jv.text(u"TransDescription"), "AR Invoice " + inv->text(u"InvoiceNo"));
            qint64 lines = 0;
            for (const Record &d : db->select({.table = "ARInvDet",
                                   .filter = "ARInvoiceID = :id",
                                   .filterParams = {{"id", inv->value(u"ARInvoiceID")}}})) {
                EXPECT_TRUE(db->findByKey(u"Item", {d.value(u"ItemID")}));
                // The quantity is cut to a whole number so the product stays in integer units: 3
                // at 2500 adds 7500. This relies on the sample using whole quantities.
                lines += qint64(d.value(u"Quantity").toDouble()) * *d.units(u"UnitPrice");
            }
            // Where a taxable amount is stored, the lines must add up to it; where it is zero,
            // they must add up to the invoice total. Lines of 7500 with a taxable amount of 0 thus
            // need an invoice amount of 7500.
            EXPECT_EQ(lines, *inv->units(u"TaxableAmount1") == 0 ? *inv->units(u"InvoiceAmount")
                                                                 : *inv->units(u"TaxableAmount1"));
        } else if (source == "AP") {
            const auto inv = db->findByKey(u"APInv", {jv.value(u"APInvoiceID")});
            ASSERT_TRUE(inv);
            EXPECT_EQ(inv->value(u"VendorID"), jv.value(u"VendorID"));
            // Payables detail is compared with the full invoice amount, with no separate taxable
            // case. An invoice without detail rows gives a null sum, which reads as 0 and fails
            // unless the invoice is also 0.
            const auto rows = db->query("SELECT sum(GLAmount) AS s FROM APInvDet WHERE APInvoiceID = :id",
                                        {{"id", inv->value(u"APInvoiceID")}});
            EXPECT_EQ(rows.front().value("s").toLongLong(), *inv->units(u"InvoiceAmount"));
        }
    }
    // Stock on hand is the sum of the inventory history.
    for (const Record &b : db->select({.table = "IBalance"})) {
        // Both item and warehouse are needed, as the same item may be stocked in more than one
        // place. Without history the sum is null and reads as 0, so such a balance must itself be
        // 0.
        const auto rows =
            db->query("SELECT sum(Quantity) AS q FROM IHist WHERE ItemID = :i AND WarehouseID = :w",
                      {{"i", b.value(u"ItemID")}, {"w", b.value(u"WarehouseID")}});
        EXPECT_DOUBLE_EQ(rows.front().value("q").toDouble(), b.value(u"QtyOnHand").toDouble());
        EXPECT_GE(b.value(u"QtyOnHand").toDouble(), 0);
    }
    // Statement links name existing lines.
    for (const Record &to : db->select({.table = "FStmtLTo"}))
        EXPECT_TRUE(db->findByKey(u"FStmtLin", {to.value(u"StmtID"), to.value(u"TotalLineSeq")}));
    EXPECT_EQ(db->recordCount(u"JV", "AutoReverse = :t", {{"t", true}}), 2);
}

// A load early in January spreads the data over two years: the company's fiscal year stays at
// 2024, while the last voucher and the budget fall in 2025.
TEST_P(SampleDataTest, JanuaryLoadReachesBackIntoThePreviousYear)
{
    LoadSampleData(*db, SampleRegion::Generic, QDate(2025, 1, 10));
    EXPECT_EQ(db->first({.table = "Company"})->integer(u"FiscalYear"), 2024);
    const Record first = *db->findByKey(u"JV", {0});
    EXPECT_EQ(first.date(u"TransDate"), QDate(2024, 11, 30));
    EXPECT_EQ(first.integer(u"GLPeriod"), 11);
    EXPECT_EQ(db->findByKey(u"JV", {21})->date(u"TransDate"), QDate(2024, 12, 31)); // JV 1022
    // ID 33 is the last of the 34 vouchers, so the sequence crosses the year end after JV 1022.
    EXPECT_EQ(db->findByKey(u"JV", {33})->integer(u"GLYear"), 2025);
    // All 16 budget rows lie in 2025, one year after the fiscal year checked above.
    EXPECT_EQ(db->recordCount(u"GLBudget", "GLYear = 2025"), 16);
}

TEST_P(SampleDataTest, CanadianVariantRenamesCurrenciesAndTaxesOnly)
{
    // Same date as the generic tests, so only the region differs.
    LoadSampleData(*db, SampleRegion::Canada, QDate(2024, 6, 15));
    EXPECT_EQ(db->first({.table = "Company"})->text(u"CompanyName"), "Sample Data (Canadian)");
    EXPECT_EQ(accountName(1), "Bank - Canadian");
    EXPECT_EQ(accountName(3), "Bank - Pounds Sterling");
    EXPECT_EQ(accountName(7), "Accounts Receivable - USD");
    EXPECT_EQ(accountName(13), "GST Receivable");
    EXPECT_EQ(accountName(20), "PST Payable");
    EXPECT_EQ(db->lookup(u"Currency", {"CurrencyID"}, {3}, u"CurrencyName").toString(), "British Pounds");
    EXPECT_EQ(db->lookup(u"Tax", {"TaxID"}, {3}, u"TaxName").toString(), "HST");
    // Only the first 23 characters are compared, which is enough to take in the currency code.
    EXPECT_EQ(db->findByKey(u"JV", {18})->text(u"TransDescription").left(23), "To reconcile CAD bank t");
}

// Edits of a posted book made with plain SQL behind the program are found
// by verify, naming the first row that differs by table and key; put back
// as they were, the book verifies whole again.
TEST_P(SampleDataTest, VerifyNamesARowEditedBehindTheProgram)
{
    LoadSampleData(*db, SampleRegion::Generic, QDate(2024, 6, 15));
    // Posting has to come first: a fresh load leaves GLActual empty, and the cases below need a
    // row there to edit.
    ASSERT_GT(JVPosting(*db, db->locks().newOwner()).postAll(nullptr).posted, 0);
    AuditCheck check = verifyAuditChain(*db);
    ASSERT_TRUE(check.whole()) << check.problem.toStdString();
    // Returns the first row, so each query passed in must find at least one.
    const auto one = [&](const QString &sql) { return db->query(sql).front(); };
    // The ordering makes the choice of row repeatable from run to run and between backends.
    const QSqlRecord line = one(QStringLiteral("SELECT JVID, Seq FROM JVDet ORDER BY JVID, Seq LIMIT 1"));
    const QString jvid = one(QStringLiteral("SELECT max(JVID) FROM JV")).value(0).toString();
    const QSqlRecord actual =
        one(QStringLiteral("SELECT GLAccountID FROM GLActual ORDER BY GLAccountID LIMIT 1"));
    const QSqlRecord budget =
        one(QStringLiteral("SELECT GLAccountID FROM GLBudget ORDER BY GLAccountID LIMIT 1"));
    const QString account = one(QStringLiteral("SELECT min(GLAccountID) FROM GLAccnt")).value(0).toString();
    // One edit: `set` and `where` go into an UPDATE, and `key` is the row as verify spells it,
    // column=value with parts joined by a comma, such as "JVID=0, Seq=1".
    struct Case
    {
        const char *what;
        QString table, set, where, key;
    };
    // Used twice: by the first case, and by the deletion at the end of the test.
    const QString lineWhere =
        QStringLiteral("JVID = %1 AND Seq = %2").arg(line.value(0).toString(), line.value(1).toString());
    const QString actualWhere = QStringLiteral("GLAccountID = %1").arg(actual.value(0).toString());
    const std::vector<Case> cases = {
        {"a JV line's amount", "JVDet", "GLAmount = GLAmount + 100", lineWhere,
         QStringLiteral("JVID=%1, Seq=%2").arg(line.value(0).toString(), line.value(1).toString())},
        {"a JV's description", "JV", "TransDescription = 'Moved'", "JVID = " + jvid, "JVID=" + jvid},
        {"an opening balance", "GLActual", "OpeningBal = 5000", actualWhere,
         "GLAccountID=" + actual.value(0).toString()},
        {"a GL total", "GLActual", "Amount12 = 12345", actualWhere,
         "GLAccountID=" + actual.value(0).toString()},
        {"an account's name and type", "GLAccnt", "AccountName = 'Renamed', AccountType = 2",
         "GLAccountID = " + account, "GLAccountID=" + account},
        {"a budget row", "GLBudget", "Amount1 = 999",
         QStringLiteral("GLAccountID = %1").arg(budget.value(0).toString()),
         "GLAccountID=" + budget.value(0).toString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The copy holds the rows only, so the original table is later emptied and refilled
        // instead of replaced, which keeps its definition.
        const QString whole = QStringLiteral("CREATE TABLE Kept AS SELECT * FROM %1").arg(c.table);
        QSqlQuery q(db->connection());
        ASSERT_TRUE(q.exec(whole)) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(c.table, c.set, c.where)));
        // An UPDATE that matches no row still succeeds, and verify would then be blamed for
        // missing an edit that never took place.
        ASSERT_GT(q.numRowsAffected(), 0);
        check = verifyAuditChain(*db);
        ASSERT_FALSE(check.whole());
        // Compared as a prefix, so naming the leading column is enough where a table's key has
        // more of them.
        EXPECT_TRUE(check.problem.startsWith(QStringLiteral("table %1, row %2").arg(c.table, c.key)))
            << check.problem.toStdString();
        EXPECT_TRUE(check.problem.endsWith(u"changed outside the program")) << check.problem.toStdString();
        // Put back exactly as it was stored.
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM %1").arg(c.table)));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM Kept").arg(c.table)));
        // The next case creates Kept again and would fail if it were still there.
        ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE Kept")));
        // Shows that verify judges the contents as they stand: once the old values are back, the
        // earlier edit leaves no mark.
        check = verifyAuditChain(*db);
        EXPECT_TRUE(check.whole()) << check.problem.toStdString();
    }
    // A row added, and one removed, behind the program.
    QSqlQuery q(db->connection());
    // The sample has no sub-accounts, so this is the only row in the table and the unfiltered
    // DELETE below removes nothing else.
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO GLAcSub1 (SubAccountID, SubAccount, SubAccountName) "
                                      "VALUES (900, '900', 'Planted')")))
        << q.lastError().text().toStdString();
    check = verifyAuditChain(*db);
    EXPECT_EQ(check.problem, "table GLAcSub1, row SubAccountID=900: added outside the program");
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM GLAcSub1")));
    // The planted row is already gone, so the missing line is the one difference left for verify
    // to name.
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM JVDet WHERE ") + lineWhere));
    check = verifyAuditChain(*db);
    EXPECT_TRUE(check.problem.endsWith(u"removed outside the program")) << check.problem.toStdString();
}

// TEST_P bodies run only once they are instantiated, here for each backend.
KOR_ON_BOTH_BACKENDS(SampleDataTest);

} // namespace
} // namespace kor::test
