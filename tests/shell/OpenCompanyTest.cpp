/*
 * Tests opening a company through the session, from a sound database to missing, outdated and
 * damaged ones, and the wizard that fills an empty one. Cases that hold for both backends run on
 * the shared fixture, while those about folders and data files build a local session in a
 * temporary folder. Each test opens a company, then checks the result, the messages shown and
 * which company is left open. The damage tests write over bytes of the data file, so they need it
 * closed at that moment.
 */
#include "ShellCompanyFixture.h"
#include "session/ProgramTexts.h"
#include "shell/NewCompanyWizard.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace kor;
using namespace kor::test;

namespace {

// Adds nothing to the fixture, but gives these tests a suite name that can be instantiated on its
// own.
class OpenCompanyTest : public ShellCompanyFixture
{
};

TEST_P(OpenCompanyTest, EmptyCompanyOpensAndTheWizardStoresTheStarterChart)
{
    ASSERT_TRUE(session->OpenCompany("Acme", path));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(session->companyEmpty());
    EXPECT_EQ(session->currentDatabasePath(), path);

    NewCompanyWizard wizard(session->context());
    EXPECT_EQ(wizard.forwardCaption(), "&Next >");
    EXPECT_FALSE(wizard.backEnabled());
    wizard.companyName = "Acme Ltd";
    wizard.address[0] = "1 Main St";
    wizard.fiscalYear = 2008;
    // The first next() only turns the page. Nothing is stored until the second one, when the
    // caption is "&Finish".
    ASSERT_FALSE(wizard.next());
    EXPECT_EQ(wizard.forwardCaption(), "&Finish");
    EXPECT_TRUE(wizard.backEnabled());
    ASSERT_FALSE(wizard.next());

    ASSERT_FALSE(session->companyEmpty());
    const Record &company = *session->context().company;
    EXPECT_EQ(company.text(u"CompanyName"), "Acme Ltd");
    EXPECT_EQ(company.integer(u"FiscalYear"), 2008);
    EXPECT_EQ(company.text(u"ApplicationVersion"), "2008.5");
    EXPECT_EQ(company.integer(u"ARInvoiceCopies"), 1);
    // Only the first address line was filled in, and an address line left blank is stored as null,
    // not as empty text.
    EXPECT_TRUE(company.isNull(u"AddressLine2"));

    Database &db = *session->context().database;
    const auto accounts = db.select(Selection{.table = "GLAccnt"});
    ASSERT_EQ(accounts.size(), 43u);
    for (size_t i = 0; i < accounts.size(); ++i) {
        // Account numbers follow the order of the starter list: index 0 gets ID 1 and index 42,
        // "Income Tax", gets ID 43.
        EXPECT_EQ(accounts[i].integer(u"GLAccountID"), int(i) + 1);
        EXPECT_EQ(accounts[i].text(u"GLAccount"), QString::fromLatin1(starterAccounts()[i].number));
        EXPECT_EQ(accounts[i].boolean(u"RetainedEarnings"), accounts[i].text(u"GLAccount") == "3110");
        // The flag must hold a real value in each row, since a null is not the same as false in
        // the database.
        EXPECT_FALSE(accounts[i].isNull(u"Suspended"));
    }
    EXPECT_EQ(accounts[42].text(u"AccountName"), "Income Tax");

    // Opening the same company again closes it first and finds the record.
    ASSERT_TRUE(session->OpenCompany({}, path));
    EXPECT_EQ(session->context().companyName(), "Acme Ltd");
}

TEST_P(OpenCompanyTest, WizardRefusalsAndAFailedFinishStoresNothing)
{
    ASSERT_TRUE(session->OpenCompany("Acme", path));
    NewCompanyWizard wizard(session->context());
    struct Case
    {
        QString name;
        int year;
        QString message;
    };
    // The years 1989 and 2051 lie just outside the range at either end. Each refusal leaves the
    // wizard on its first page, so one wizard can serve all the cases.
    for (const Case &c : {Case{"", 2008, "Field 'Company Name' must have a value"},
                          Case{"A", 1989, "Fiscal Year must be between 1990 and 2050"},
                          Case{"A", 2051, "Fiscal Year must be between 1990 and 2050"}}) {
        wizard.companyName = c.name;
        wizard.fiscalYear = c.year;
        const auto refusal = wizard.next();
        ASSERT_TRUE(refusal) << c.year;
        EXPECT_EQ(refusal->message, c.message);
        EXPECT_EQ(wizard.page(), NewCompanyWizard::Page::Company);
    }
    wizard.companyName = "Acme";
    // The lowest year allowed is accepted, which shows that the limit itself is inside the range.
    wizard.fiscalYear = 1990;
    ASSERT_FALSE(wizard.next());

    // A chart that already holds a starter number: the duplicate stops Finish
    // and the transaction leaves the books as they were.
    Record taken(Database::layout(u"GLAccnt"));
    // ID 99 is clear of the starter IDs 1 to 43, so only the account number can collide.
    taken.setValue(u"GLAccountID", 99);
    taken.setValue(u"GLAccount", "9075");
    taken.setValue(u"AccountName", "Taken");
    taken.setValue(u"AccountType", 4);
    session->context().database->insert(taken);
    EXPECT_THROW(wizard.next(), DbError);
    // The one account left is the one inserted above: the starter rows written before the
    // duplicate are gone, and so is the company record.
    EXPECT_EQ(session->context().database->recordCount(u"GLAccnt"), 1);
    EXPECT_TRUE(session->companyEmpty());
}

TEST_P(OpenCompanyTest, PreviousVersionIsRefusedAndLeftOpen)
{
    ASSERT_TRUE(session->OpenCompany("Acme", path));
    Record old = newCompanyRecord(2008);
    old.setValue(u"CompanyName", "Old");
    // Everything but the version is as in a new record, so the version alone causes the refusal.
    old.setValue(u"ApplicationVersion", "2007.1");
    session->context().database->insert(old);
    EXPECT_FALSE(session->OpenCompany("Acme", path));
    EXPECT_EQ(prompts.texts(),
              QStringList{"Database '" + path +
                          "' was created by a previous version...\r\rData entered to a previous "
                          "version must be imported so as to be compatible with the new "
                          "version.\rPlease see readme.txt for instructions."});
    EXPECT_TRUE(session->isOpen());
}

KOR_SHELL_ON_BOTH_BACKENDS(OpenCompanyTest);

class LocalOpenTest : public ::testing::Test
{
protected:
    ScriptedPrompts prompts;
    WindowRegistry windows;
    // The session is built from the prompts and the window registry, so it is declared after them.
    CompanySession session{prompts, windows};
    QTemporaryDir tmp;
};

TEST_F(LocalOpenTest, MissingFolderOrDatabaseKeepsTheOpenCompany)
{
    const QString good = tmp.filePath("Good");
    Database::createFolder(good);
    ASSERT_TRUE(session.OpenCompany("Good", good));

    const QString missing = tmp.filePath("Nowhere");
    EXPECT_FALSE(session.OpenCompany("Other", missing));
    QDir().mkpath(tmp.filePath("Empty"));
    // Without a company name the message speaks of the database alone. The folder exists here, so
    // the complaint is about its contents and not the directory.
    EXPECT_FALSE(session.OpenCompany({}, tmp.filePath("Empty")));
    EXPECT_EQ(prompts.texts(),
              (QStringList{"Error opening company 'Other', database '" + missing +
                               "'...\rThe specified directory does not exist.",
                           "Error opening database '" + tmp.filePath("Empty") +
                               "'...\rThe specified directory does not contain a database."}));
    EXPECT_EQ(prompts.shown[0].caption, programTitle());
    EXPECT_TRUE(session.isOpen());
    // Both failures are found before the open company is given up, so its path is still the
    // current one.
    EXPECT_EQ(session.currentDatabasePath(), good);
}

TEST_F(LocalOpenTest, AWindowThatRefusesToCloseKeepsTheOldCompany)
{
    // A window that says it is shown and ignores the request to close, as one would whose user
    // declines to leave it.
    struct Stubborn final : ShellWindow
    {
        QString windowName() const override { return "frmJV"; }
        bool isShown() const override { return true; }
        void requestClose() override {}
        void destroyWindow() override {}
    } jv;
    const QString a = tmp.filePath("A"), b = tmp.filePath("B");
    Database::createFolder(a);
    Database::createFolder(b);
    ASSERT_TRUE(session.OpenCompany("A", a));
    windows.add(&jv);
    // The open windows are asked to close before the company is changed. One that remains stops
    // the change and A stays open.
    EXPECT_FALSE(session.OpenCompany("B", b));
    EXPECT_EQ(prompts.texts(), QStringList{"All forms must be closed before changing to another company"});
    EXPECT_EQ(session.currentDatabasePath(), a);
    EXPECT_TRUE(session.isOpen());
}

TEST_F(LocalOpenTest, DamagedDatabaseWarnsAndRepairsWithAPlaceholderRecord)
{
    const QString folder = tmp.filePath("Damaged");
    Database::createFolder(folder);
    const QString file = folder + "/" + Database::dataFileName();
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The schema page is gone; the file header still says SQLite (with
        // no header at all the file is no company database, left alone).
        f.seek(100);
        // Fills bytes 100 to 4095. SQLite's file header takes the first 100 bytes and is left as
        // it was.
        f.write(QByteArray(4096 - 100, '\x5a'));
    }
    // With the session's own repair step this file cannot be mended, so the open fails and a
    // second message follows the warning.
    EXPECT_FALSE(session.OpenCompany("Broken", folder));
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].icon, Icon::Warning);
    EXPECT_TRUE(
        prompts.shown[0].text.startsWith("Error opening company 'Broken', database '" + folder + "'...\r\r"));
    EXPECT_TRUE(prompts.shown[0].text.endsWith("\r\rThe program will now attempt to repair it."));
    EXPECT_FALSE(session.isOpen());

    // With a repair tool that rebuilds the tables, the placeholder is stored.
    prompts.shown.clear();
    // Puts a new, empty database in place of the damaged file. The session then has to open it and
    // store the placeholder record itself.
    session.repairCompanyTable = [](const QString &f) {
        QFile::remove(f + "/" + Database::dataFileName());
        Database::createFolder(f);
    };
    ASSERT_TRUE(session.OpenCompany("Broken", folder));
    ASSERT_FALSE(session.companyEmpty());
    EXPECT_EQ(session.context().companyName(), "Data lost: please re-enter");
    EXPECT_EQ(session.context().company->integer(u"FiscalYear"), 1990);
    EXPECT_EQ(session.context().company->text(u"ApplicationVersion"), "2008.5");
}

// Overwrites the first page of one table's tree in a closed data file, so
// reading that table reports a damaged database while the others stay whole.
void damageTable(const QString &file, const QString &table)
{
    // SQLite's own catalogue tells where the table's tree begins and how large a page is. Both are
    // read through a separate connection that is closed before the file is written to.
    qint64 root = 0, pageSize = 0;
    {
        // The block destroys the query and the database object before removeDatabase(), which Qt
        // requires to be called with no user of the connection left.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damage");
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(
            q.exec("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'"));
        ASSERT_TRUE(q.next());
        root = q.value(0).toLongLong();
        ASSERT_TRUE(q.exec("PRAGMA page_size") && q.next());
        pageSize = q.value(0).toLongLong();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("damage");
    // Page 1 holds the schema, and damage there would make the whole file unreadable instead of
    // one table.
    ASSERT_GT(root, 1);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // SQLite counts pages from 1, so with pages of 4096 bytes a root page of 3 begins at byte
    // 8192.
    ASSERT_TRUE(f.seek((root - 1) * pageSize));
    f.write(QByteArray(pageSize, '\x5a'));
}

TEST_F(LocalOpenTest, DamagedCompanyTableIsRebuiltWithThePlaceholderAndTheRestKept)
{
    const QString folder = tmp.filePath("Hurt");
    Database::createFolder(folder);
    ASSERT_TRUE(session.OpenCompany("Hurt", folder));
    NewCompanyWizard wizard(session.context());
    wizard.companyName = "Acme Ltd";
    wizard.fiscalYear = 2008;
    ASSERT_FALSE(wizard.next());
    ASSERT_FALSE(wizard.next());
    // The data file must be closed before its bytes are overwritten.
    session.CloseCompany();
    damageTable(folder + "/" + Database::dataFileName(), "Company");

    int lost = 0;
    // Counts the notices of lost data: one for the repair, and none for the later open of the
    // mended file.
    session.onCompanyDataLost = [&] { ++lost; };
    ASSERT_TRUE(session.OpenCompany("Hurt", folder));
    ASSERT_EQ(prompts.shown.size(), 1u) << prompts.texts().join("|").toStdString();
    EXPECT_EQ(prompts.shown[0].icon, Icon::Warning);
    EXPECT_EQ(prompts.shown[0].caption, programTitle());
    EXPECT_TRUE(prompts.shown[0].text.startsWith("Error opening company 'Hurt', database '" + folder +
                                                 "'...\r\rThe database is damaged"));
    EXPECT_TRUE(prompts.shown[0].text.endsWith("\r\rThe program will now attempt to repair it."));
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(session.context().companyName(), "Data lost: please re-enter");
    EXPECT_EQ(session.context().company->integer(u"FiscalYear"), 1990);
    EXPECT_EQ(session.context().company->text(u"ApplicationVersion"), "2008.5");
    Database &db = *session.context().database;
    // All 43 starter accounts are still there, so the repair replaced the Company table and not
    // the whole database.
    EXPECT_EQ(db.recordCount(u"GLAccnt"), 43);
    // SQLite answers with the single row "ok" when it finds no fault in the file's structure.
    EXPECT_EQ(db.query("PRAGMA integrity_check").front().value(0).toString(), "ok");

    // Mended for good: the next open asks nothing and keeps the placeholder.
    prompts.shown.clear();
    ASSERT_TRUE(session.OpenCompany("Hurt", folder));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(session.context().companyName(), "Data lost: please re-enter");
    EXPECT_EQ(lost, 1);
}

} // namespace
