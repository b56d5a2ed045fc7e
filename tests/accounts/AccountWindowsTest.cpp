// The list window and the account dialogs driven through their models with
// scripted answers: levels, orders, filter and caption, delete, Find, the
// commands refused on sub-account levels, editing under record locks, and
// the close-with-changes rules.
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "accounts/AccountEditor.h"
#include "accounts/GLAccountsList.h"
#include "accounts/LookUps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

namespace kor::test {
namespace {

// Drives the accounts list and the account editor as the windows would, with scripted answers in
// place of a user, and checks the rows, captions, questions and stored data that result. The
// fixture hands its database to a company context, which the list works on; editors take the
// database directly and report a save through a callback that tests can pass to the list. Answers
// must be scripted before the call that asks for them. The lock tests add a second session or
// another process, which must hold its lock before the code under test tries the same record. The
// printing stub reports an empty printer name until a test sets one, which the list treats as
// having no printer.
class NoPrinter final : public PrintingSystem
{
public:
    std::optional<QString> currentPrinterName() override { return name; }
    QString name;
};

class AccountWindows : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        if (!db) return;
        const struct
        {
            int id;
            const char *no, *name;
            int type;
            bool suspended;
        } accounts[] = {
            {1, "1000", "Cash", 1, false}, {2, "200", "Bank", 1, false},   {3, "4000", "Sales", 3, false},
            {4, "4100", "Other", 3, true}, {5, "5000", "Wages", 4, false}, {6, "3000", "Capital", 5, false},
        };
        // An account that is not suspended gets a null flag, not false, so the filter has to count
        // null as not suspended.
        for (const auto &a : accounts)
            db->insert(make(u"GLAccnt", {{"GLAccountID", a.id},
                                         {"GLAccount", a.no},
                                         {"AccountName", a.name},
                                         {"AccountType", a.type},
                                         {"Suspended", a.suspended ? QVariant(true) : QVariant()}}));
        db->insert(make(u"GLAcSub1", {{"SubAccountID", 1}, {"SubAccount", "E"}, {"SubAccountName", "East"}}));
        // From here the context owns the database and db is null: the tests must go through
        // company.database.
        company.database = std::move(db);
    }
    void TearDown() override
    {
        // Ownership goes back before the base class tears down, so that it finds the database in
        // db as its own set-up left it.
        db = std::move(company.database);
        CompanyFixture::TearDown();
    }
    QStringList numbers(GLAccountsList &list)
    {
        QStringList out;
        // Reads every page first; loadedCount covers just the rows read so far and would otherwise
        // give a short list.
        while (list.rows().fetchMore()) {
        }
        // The code column depends on the list's level, so the same helper reads accounts and
        // sub-accounts.
        for (int i = 0; i < list.rows().loadedCount(); ++i)
            out << list.rows().at(i).text(list.level().codeField());
        return out;
    }
    CompanyContext company;
    ScriptedPrompts prompts;
};

TEST_P(AccountWindows, OrdersLevelsAndFilterWithCaption)
{
    GLAccountsList list(company, prompts);
    EXPECT_EQ(numbers(list), QStringList({"1000", "200", "3000", "4000", "4100", "5000"})); // text order
    list.sortByName(true);
    // By name the order is Bank, Capital, Cash, Other, Sales, Wages, which gives these numbers.
    EXPECT_EQ(numbers(list), QStringList({"200", "3000", "1000", "4100", "4000", "5000"}));
    EXPECT_EQ(list.view().index, "AccountName1");

    // Type 0 means any type. The first two cases split type 3 by the suspended flag: 4000 has a
    // null flag and 4100 is suspended. The last case filters nothing, so the caption loses its
    // suffix.
    struct Case
    {
        int type;
        AccountsFilter::Suspended suspended;
        QStringList shown;
        QString caption;
    } cases[] = {
        {3, AccountsFilter::Suspended::No, {"4000"}, "GL Accounts (Filtered)"},
        {3, AccountsFilter::Suspended::Yes, {"4100"}, "GL Accounts (Filtered)"},
        {0, AccountsFilter::Suspended::No, {"200", "3000", "1000", "4000", "5000"}, "GL Accounts (Filtered)"},
        {0, AccountsFilter::Suspended::All, {"200", "3000", "1000", "4100", "4000", "5000"}, "GL Accounts"},
    };
    // Each filter replaces the one before it and puts the list back on its first row, while the
    // name order stays in force.
    for (const Case &c : cases) {
        list.applyFilter({c.type, c.suspended});
        EXPECT_EQ(numbers(list), c.shown);
        EXPECT_EQ(list.caption(), c.caption);
        EXPECT_EQ(list.currentRow(), 0);
    }
    list.applyFilter({4, AccountsFilter::Suspended::No});
    // IS NOT TRUE keeps rows whose flag is null; a comparison with false would drop every account
    // the fixture left unsuspended.
    EXPECT_EQ(list.view().filterExpression, "(AccountType = 4) AND (Suspended IS NOT TRUE)");
    EXPECT_TRUE(list.view().filtered);

    list.setLevel(1);
    EXPECT_EQ(numbers(list), QStringList({"E"}));
    // Returning from the menu undoes both the level and the filter: all six accounts are listed
    // under the plain caption.
    list.resetForMenu();
    EXPECT_TRUE(list.level().isMain());
    EXPECT_EQ(list.caption(), "GL Accounts");
    EXPECT_EQ(numbers(list).size(), 6);
}

TEST_P(AccountWindows, SubAccountLevelsRefuseTheAccountCommands)
{
    GLAccountsList list(company, prompts);
    NoPrinter printer;
    // A printer is set so that the refusal below comes from the level and not from a missing
    // printer.
    printer.name = "pdf";
    list.setLevel(2);
    // This query shows a message itself when it refuses, which is why five texts are expected
    // below. typingOpensFind refuses silently and adds none.
    EXPECT_FALSE(list.filterAvailable());
    EXPECT_FALSE(list.find(QChar('4')));
    EXPECT_FALSE(list.print(printer));
    EXPECT_FALSE(list.totals());
    EXPECT_FALSE(list.history());
    EXPECT_FALSE(list.typingOpensFind());
    EXPECT_EQ(prompts.texts(),
              QStringList({"\"Subaccounts Filter\" may be added in a future version.",
                           "\"Subaccounts Find\" may be added in a future version.",
                           "\"Subaccounts Print\" may be added in a future version.",
                           "\"GL Totals filtered by selected subaccount\" may be added in a future "
                           "version.",
                           "\"GL History filtered by selected subaccount\" may be added in a future "
                           "version."}));
    EXPECT_EQ(list.edit().id, std::nullopt); // an empty level: Edit acts as New
}

TEST_P(AccountWindows, FindPrintAndAccessOnTheAccountList)
{
    GLAccountsList list(company, prompts);
    list.applyFilter({3, AccountsFilter::Suspended::All});
    // Find takes over the list's filter as its base filter, so the search offers the accounts the
    // list can show, and it passes on the key that opened it.
    const auto find = list.find(QChar('4'));
    ASSERT_TRUE(find);
    EXPECT_EQ(find->baseFilter, "(AccountType = 3)");
    EXPECT_EQ(find->firstKey, QChar('4'));
    list.foundAccount(4);
    EXPECT_EQ(list.currentRecord()->text(u"GLAccount"), "4100");
    // Wages has type 4 and the list shows type 3. The message still gives the account's name
    // although its row is not listed.
    list.foundAccount(5); // filtered out
    EXPECT_EQ(prompts.texts().back(), "'Wages' not found in list");

    NoPrinter printer;
    // The stub's name is still empty here, so printing stops with a message and returns no view.
    EXPECT_FALSE(list.print(printer));
    EXPECT_EQ(prompts.texts().back(),
              "You do not have a default printer defined.\r\rTo preview or print reports a "
              "printer must be defined, though not necessarily attached.");
    printer.name = "pdf";
    // The view to print carries the list's current order and filter, here number order and type 3.
    const auto view = list.print(printer);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->index, "GLAccount");
    EXPECT_EQ(view->filterExpression, "(AccountType = 3)");

    // Earlier messages are cleared so that the last check covers these two commands alone.
    prompts.shown.clear();
    EXPECT_TRUE(list.totals()); // no users: security off
    EXPECT_TRUE(list.history());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_P(AccountWindows, DeleteAsksChecksReferencesAndDeletesOnlyTheRecord)
{
    Database &data = *company.database;
    // A budget row refers to account 1 and must block its deletion; account 2 has no such row.
    data.insert(make(u"GLBudget", {{"GLAccountID", 1}, {"GLYear", 2004}, {"ActualBudget", "B"}}));
    GLAccountsList list(company, prompts);
    ASSERT_TRUE(list.position(1));
    // Cancel ends the first attempt at the question. Ok in the second leads on to the reference
    // check, which refuses with its own message, so two attempts give three texts.
    prompts.answers = {Answer::Cancel, Answer::Ok};
    EXPECT_FALSE(list.remove());
    EXPECT_FALSE(list.remove());
    EXPECT_EQ(prompts.texts(),
              QStringList({"Delete '1000: Cash'?", "Delete '1000: Cash'?",
                           "Unable to delete '1000: Cash'...\rBudget data exists for this account"}));
    EXPECT_EQ(data.recordCount(u"GLAccnt"), 6);

    // With nothing referring to it, account 2 is deleted after the one question, and its id can no
    // longer be found in the list.
    ASSERT_TRUE(list.position(2));
    prompts.answers = {Answer::Ok};
    EXPECT_TRUE(list.remove());
    EXPECT_EQ(data.recordCount(u"GLAccnt"), 5);
    EXPECT_FALSE(list.position(2));

    list.setLevel(1);
    prompts.answers = {Answer::Ok};
    EXPECT_TRUE(list.remove());
    EXPECT_EQ(data.recordCount(u"GLAcSub1"), 0);
    EXPECT_FALSE(list.remove()); // empty list: nothing asked
    EXPECT_EQ(prompts.unexpected, 0);
}

TEST_P(AccountWindows, SavesAndDeletesReachTheSharedLookups)
{
    Database &data = *company.database;
    LookUps lookups(company);
    // Set before the list is built and used, so that its saves and deletions can reach these
    // lookups through the company.
    company.lookups = &lookups;
    // This read has to come first: with the table already open, the checks below show that saves
    // update it, not that a late first read happens to see them.
    EXPECT_EQ(lookups.accountName(2), "Bank"); // the accounts table is read

    GLAccountsList list(company, prompts);
    AccountEditor added(data, prompts, ChartLevel{0}, std::nullopt);
    // The editor is given the database but not the lookups. The list's saved method is the link
    // that brings the new record to both the list and the lookups.
    added.onSaved = [&](ChartLevel level, int id) { list.saved(level, id); };
    added.setField("GLAccount", "1100");
    added.setField("AccountName", "Petty cash");
    added.setField("AccountType", 1);
    ASSERT_TRUE(added.ok());
    // The fixture uses ids 1 to 6, so the new account gets 7.
    EXPECT_EQ(lookups.accountName(7), "Petty cash");
    EXPECT_EQ(list.currentRecord()->text(u"GLAccount"), "1100"); // the list moved to it

    AccountEditor renamed(data, prompts, ChartLevel{0}, 2);
    renamed.onSaved = [&](ChartLevel level, int id) { list.saved(level, id); };
    renamed.setField("AccountName", "Bank - Domestic");
    ASSERT_TRUE(renamed.ok());
    EXPECT_EQ(lookups.accountName(2), "Bank - Domestic");

    ASSERT_TRUE(list.position(7));
    prompts.answers = {Answer::Ok};
    ASSERT_TRUE(list.remove());
    // A deleted account reads as an empty name from the lookups.
    EXPECT_EQ(lookups.accountName(7), "");

    // A level nobody has read stays closed: its first use reads it.
    list.setLevel(1);
    prompts.answers = {Answer::Ok};
    ASSERT_TRUE(list.remove());
    EXPECT_FALSE(lookups.isOpen("GLAcSub1"));
    // This is the level's first read, made after the deletion, so the sub-account is already gone.
    EXPECT_EQ(lookups.subAccountName(1, 1), "");
    // The lookups end with this test body while company lives on in the fixture until TearDown, so
    // the pointer must not outlive them.
    company.lookups = nullptr;
}

TEST_P(AccountWindows, DialogSavesWithIdsValidationAndRetainedEarningsRule)
{
    Database &data = *company.database;
    AccountEditor fresh(data, prompts, ChartLevel{0}, std::nullopt);
    EXPECT_EQ(fresh.caption(), "New Account");
    EXPECT_TRUE(fresh.requestClose()); // untouched: nothing asked
    EXPECT_TRUE(prompts.shown.empty());

    AccountEditor added(data, prompts, ChartLevel{0}, std::nullopt);
    int savedId = 0;
    added.onSaved = [&](ChartLevel, int id) { savedId = id; };
    // With just the number set, saving stops at the first missing field and moves the focus there.
    added.setField("GLAccount", "3100");
    EXPECT_FALSE(added.ok());
    EXPECT_EQ(prompts.texts().back(), "Field 'Account Name' must have a value");
    EXPECT_EQ(added.focusField(), "AccountName");
    // "CASH" clashes with the stored "Cash", so uniqueness ignores case. The number 3100 is free,
    // yet the focus goes to the number field, as the message speaks of both.
    added.setField("AccountName", "CASH");
    added.setField("AccountType", 5);
    EXPECT_EQ(added.caption(), "CASH");
    EXPECT_FALSE(added.ok());
    EXPECT_EQ(prompts.texts().back(), "Account no. and Name must be unique");
    EXPECT_EQ(added.focusField(), "GLAccount");
    added.setField("AccountName", "Retained");
    EXPECT_TRUE(added.retainedEarningsEnabled());
    added.setField("RetainedEarnings", true);
    // Type 1 cannot carry the retained earnings flag, so the change clears it as well as disabling
    // it. Going back to type 5 enables the field but does not restore the value.
    added.setField("AccountType", 1);
    EXPECT_FALSE(added.retainedEarningsEnabled());
    EXPECT_FALSE(added.record().boolean(u"RetainedEarnings"));
    added.setField("AccountType", 5);
    EXPECT_FALSE(added.record().boolean(u"RetainedEarnings")); // not set again
    EXPECT_TRUE(added.ok());
    // The two refused attempts used up no id: the account gets 7, the next after the fixture's
    // six.
    EXPECT_EQ(savedId, 7);

    AccountEditor sub(data, prompts, ChartLevel{3}, std::nullopt);
    EXPECT_EQ(sub.caption(), "New Subaccount");
    sub.setField("SubAccount", "W");
    sub.setField("SubAccountName", "West");
    EXPECT_TRUE(sub.ok());
    // Ids are numbered for each level's own table; level 3 is empty, so its first record gets 1.
    EXPECT_EQ(sub.record().integer(u"SubAccountID"), 1);
}

TEST_P(AccountWindows, CloseWithChangesAsksAndLocksKeepTwoUsersApart)
{
    Database &data = *company.database;
    {
        AccountEditor cash(data, prompts, ChartLevel{0}, 1);
        EXPECT_EQ(cash.caption(), "Cash");
        EXPECT_TRUE(cash.requestClose());                  // nothing typed yet
        ASSERT_TRUE(cash.setField("AccountName", "Cash")); // typed back as it was: still a change
        // Cancel keeps the editor open with its changes, and No closes it without saving.
        prompts.answers = {Answer::Cancel, Answer::No};
        EXPECT_FALSE(cash.requestClose());
        EXPECT_TRUE(cash.requestClose());
        EXPECT_EQ(prompts.texts(),
                  QStringList({"Do you want to save changes?", "Do you want to save changes?"}));
    }

    // A second user (own session) edits while the first holds the record.
    std::unique_ptr<Database> other = openAgain();
    ScriptedPrompts otherPrompts;
    AccountEditor mine(data, prompts, ChartLevel{0}, 1);
    // The first change, not the opening of the editor, takes the record lock; it is held until
    // mine.ok() below.
    ASSERT_TRUE(mine.setField("AccountName", "Cash at bank"));
    AccountEditor theirs(*other, otherPrompts, ChartLevel{0}, 1);
    // The first try meets the lock and asks, Yes tries again and asks once more, and No gives up:
    // two questions, and the editor is back to browsing.
    otherPrompts.answers = {Answer::Yes, Answer::No}; // retry once, then give up
    EXPECT_FALSE(theirs.setField("AccountName", "Petty cash"));
    ASSERT_EQ(otherPrompts.shown.size(), 2u);
    EXPECT_EQ(otherPrompts.texts().front(),
              "The 'tblGLAccnt' record you are trying to edit or delete is currently "
              "locked. Do you want to try again?");
    EXPECT_EQ(theirs.state(), AccountEditor::State::Browsing);

    // Deleting it from another user's list meets the same lock.
    CompanyContext otherCompany;
    // The list needs a company context, so the session moves into one. Just the pointer moves; the
    // database object that theirs was built on stays where it is.
    otherCompany.database = std::move(other);
    {
        GLAccountsList list(otherCompany, otherPrompts);
        ASSERT_TRUE(list.position(1));
        otherPrompts.shown.clear();
        // Ok answers the delete question. The lock question that follows finds no answer left.
        otherPrompts.answers = {Answer::Ok};
        EXPECT_FALSE(list.remove()); // budget-free but locked: EditError asks, no answer scripted = give up
        EXPECT_EQ(otherPrompts.texts().back(),
                  "The 'tblGLAccnt' record you are trying to edit or delete is currently "
                  "locked. Do you want to try again?");
    }
    // Saving ends the edit and releases the lock, which lets the later editor in.
    EXPECT_TRUE(mine.ok());
    EXPECT_EQ(data.lookup(u"GLAccnt", {"GLAccountID"}, {1}, u"AccountName").toString(), "Cash at bank");

    // Once the first user is done, the second user's edit goes through.
    AccountEditor later(*otherCompany.database, otherPrompts, ChartLevel{0}, 1);
    ASSERT_TRUE(later.setField("AccountName", "Petty cash"));
    EXPECT_TRUE(later.ok());
    // Locals are destroyed in reverse order, so otherCompany goes before theirs, which was built
    // on this database. Moving it back to other, declared earlier, keeps it alive until both are
    // gone.
    other = std::move(otherCompany.database);
}

// Another program holds the account: the edit here waits for it, offers a
// retry, and goes through once that program has gone.
TEST_P(AccountWindows, AnEditHeldByAnotherProcessWaitsAndOffersARetry)
{
    QProcess other;
    // The probe has to open the same company as this test: by folder for SQLite, by host and
    // database name for the server.
    QStringList where = GetParam() == Backend::SQLite ? QStringList{"local", folder}
                                                      : QStringList{"server", server.host, server.database};
    other.start(QStringLiteral(KOR_ACCOUNT_EDIT_PROBE), where << "1");
    // The probe prints after its edit has begun or failed. Waiting for that output means the lock
    // is already held when this process tries.
    ASSERT_TRUE(other.waitForReadyRead(20000)) << other.readAllStandardError().toStdString();
    const QByteArray said = other.readAllStandardOutput();
    ASSERT_TRUE(said.startsWith("ready")) << said.toStdString();

    AccountEditor mine(*company.database, prompts, ChartLevel{0}, 1);
    prompts.answers = {Answer::Yes, Answer::No}; // try again once, then give up
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(mine.setField("AccountName", "Cash at bank"));
    // Two waits of about 1.5 s make some 3 s; the limit of 2 s leaves room for timing differences.
    EXPECT_GE(waited.elapsed(), 2 * 1000); // about 1.5 s before each question
    EXPECT_EQ(prompts.texts(), QStringList(2, "The 'tblGLAccnt' record you are trying to edit or delete is "
                                              "currently locked. Do you want to try again?"));
    EXPECT_EQ(mine.state(), AccountEditor::State::Browsing);

    other.kill(); // its locks go with it
    // The process must be gone before the next try, or its lock could still be in force.
    other.waitForFinished();
    ASSERT_TRUE(mine.setField("AccountName", "Cash at bank"));
    EXPECT_TRUE(mine.ok());
    EXPECT_EQ(company.database->lookup(u"GLAccnt", {"GLAccountID"}, {1}, u"AccountName").toString(),
              "Cash at bank");
}

// Another process holding the company file's write lock past the busy
// timeout: switching the list's level shows the database's error instead of
// ending the program, and once that process is done Refresh reads the rows.
TEST_P(AccountWindows, AListThatCannotBeReadShowsTheErrorAndStaysUsable)
{
    if (GetParam() != Backend::SQLite) GTEST_SKIP() << "the server's readers never wait for a writer";
    // The list is built while the file is still free, so its first read succeeds and the level
    // change is what meets the lock.
    GLAccountsList list(company, prompts);
    QProcess other;
    other.start(QStringLiteral("sqlite3"), {QDir(folder).filePath(Database::dataFileName())});
    ASSERT_TRUE(other.waitForStarted()) << "sqlite3 is needed (scripts/setup installs it)";
    // The shell runs its input in order, so "held" appears only after the exclusive transaction
    // has begun.
    other.write("BEGIN EXCLUSIVE;\nSELECT 'held';\n");
    ASSERT_TRUE(other.waitForReadyRead(20000));
    ASSERT_TRUE(other.readAllStandardOutput().startsWith("held"));

    list.setLevel(1); // waits out the busy timeout, then reports
    EXPECT_EQ(list.rows().loadedCount(), 0);
    // The failed read reports once and leaves the list empty at its new level.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Icon::Error);
    EXPECT_TRUE(prompts.shown[0].text.contains(QLatin1String("busy with another user")))
        << prompts.shown[0].text.toStdString();

    // The rollback frees the file. The test then waits for the shell to end, so the refresh cannot
    // run into the lock.
    other.write("ROLLBACK;\n.quit\n");
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(20000));
    list.refresh();
    EXPECT_EQ(numbers(list), QStringList{"E"});
    // Still the one message from before: the refresh succeeded without adding another.
    EXPECT_EQ(prompts.shown.size(), 1u);
}

KOR_ON_BOTH_BACKENDS(AccountWindows);

} // namespace
} // namespace kor::test
