// The whole-company windows' models with scripted answers: backup options,
// backup, pack/repair and import, on real companies.
#include "CompanyWindowsFixture.h"

#include "companydata/BackupModel.h"
#include "companydata/BackupOptionsModel.h"
#include "companydata/CompanyBackup.h"
#include "companydata/ImportModel.h"
#include "companydata/PackModel.h"

#include <QDir>
#include <QFileInfo>
#include <numeric>
#include <set>

namespace kor::test {
namespace {

// The backup, pack and import tests below expect the same two refusals word for word, so the texts
// are kept in one place.
const QString NoOneElse = QStringLiteral("No one else can be using Kor General Ledger");
const QString AllForms = QStringLiteral("All forms must be closed before running this option");

// --- Backup options ---------------------------------------------------------

class BackupOptionsTest : public CompanyWindowsFixture
{
};

TEST_P(BackupOptionsTest, OkStoresTheChoiceAndCancelKeepsTheRecord)
{
    {
        // The choice is set on the model but ok() is not called, so when the block ends the model
        // goes away with it and the record must still hold null.
        BackupOptionsModel cancelled(context, prompts);
        EXPECT_EQ(cancelled.choice(), BackupOnExit::NotChosen);
        cancelled.choose(BackupOnExit::Always);
        // Closed without OK: nothing stored.
    }
    EXPECT_TRUE(context.company->isNull(u"BackupOnExit"));
    // Each value differs from the one stored before it (null, then Always, Never, Ask), so a round
    // that stored nothing cannot pass on a leftover.
    for (BackupOnExit choice : {BackupOnExit::Always, BackupOnExit::Never, BackupOnExit::Ask}) {
        BackupOptionsModel options(context, prompts);
        options.choose(choice);
        ASSERT_TRUE(options.ok());
        // Stored for everyone, not only in this window's copy.
        const auto other = openAgain();
        const auto stored = other->first(Selection{.table = QStringLiteral("Company")});
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->integer(u"BackupOnExit"), int(choice));
        // A fresh model takes its starting choice from the stored record, so this checks the
        // reading side for each of the three values.
        EXPECT_EQ(BackupOptionsModel(context, prompts).choice(), choice);
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_P(BackupOptionsTest, KeepsAnotherUsersChangeToTheRecord)
{
    // Built before the rename, so its first OK works from a record that no longer matches the
    // stored one.
    BackupOptionsModel options(context, prompts);
    {
        const auto other = openAgain();
        // The record as read is kept beside the changed copy, because update() takes both.
        const Record before = *other->first(Selection{.table = QStringLiteral("Company")});
        Record renamed = before;
        renamed.setValue(u"CompanyName", QStringLiteral("Renamed meanwhile"));
        other->update(before, renamed);
    }
    options.choose(BackupOnExit::Never);
    // The first OK finds the record changed: it is read again and the
    // window stays open with the choice; the next OK stores it.
    EXPECT_FALSE(options.ok());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains("has been changed or deleted since last retrieved"));
    EXPECT_EQ(options.choice(), BackupOnExit::Never);
    EXPECT_TRUE(options.ok());
    // Both users' changes are kept: the other one's name, picked up by the second reading, and
    // this window's 2 for Never. Writing back the whole record as first read would have undone the
    // rename.
    EXPECT_EQ(context.company->text(u"CompanyName"), "Renamed meanwhile");
    EXPECT_EQ(context.company->integer(u"BackupOnExit"), 2);
}

KOR_ON_BOTH_BACKENDS(BackupOptionsTest);

// --- Backup -----------------------------------------------------------------

class BackupWindowTest : public CompanyWindowsFixture
{
protected:
    // Date and language are passed in rather than taken from the machine, so the proposed folder
    // is the same on whatever day and in whatever locale the tests run. Each call gives a new
    // model on the same company, windows and prompts.
    BackupModel model() { return BackupModel(context, windows, prompts, Tuesday, QLocale(QLocale::English)); }
    // 11 June 2024 was a Tuesday, which in English gives the folder backup/Tuesday under the
    // company's folder.
    const QDate Tuesday{2024, 6, 11};
};

TEST_P(BackupWindowTest, CopiesIntoTheWeekdayFolderThatOpensAsTheCompany)
{
    // Three kinds of window are told apart here: a hidden frmJVs is destroyed to free the company,
    // a hidden frmCalendar is spared, and frmKor may even stay visible without causing the refusal
    // about open forms.
    StandInWindow &hidden = addWindow("frmJVs", false);
    StandInWindow &calendar = addWindow("frmCalendar", false);
    addWindow("frmKor", true);
    BackupModel backup = model();
    EXPECT_EQ(backup.folder, folder + "/backup/Tuesday");
    // Making the model only proposes a path; nothing is created on disk until ok() runs.
    EXPECT_FALSE(QFileInfo::exists(backup.folder));
    ASSERT_TRUE(backup.ok()) << prompts.texts().join("|").toStdString();
    // It says it is done, and where the copy went.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Icon::Information);
    EXPECT_EQ(prompts.texts()[0], BackupModel::backedUpMessage(backup.filesCopied(), backup.folder));
    EXPECT_TRUE(prompts.texts()[0].endsWith(QDir::toNativeSeparators(folder + "/backup/Tuesday.")));
    EXPECT_GT(backup.filesCopied(), 0);
    EXPECT_TRUE(hidden.destroyed);
    EXPECT_FALSE(calendar.destroyed);
    EXPECT_TRUE(context.company.has_value());
    // Opening the copy as a company and reading rows from it shows that the database is usable,
    // which the mere presence of a file would not.
    const auto copy = Database::openFolder(folder + "/backup/Tuesday");
    EXPECT_EQ(copy->first(Selection{.table = QStringLiteral("Company")})->text(u"CompanyName"), "Before");
    EXPECT_EQ(copy->recordCount(u"GLAccnt"), 1);
}

TEST_P(BackupWindowTest, ACancelInTheProgressWindowKeepsItOpenWithoutAMessage)
{
    BackupModel backup = model();
    int reports = 0;
    // Returning false asks the copy to stop. The first report gives 1 < 2 and goes on, the second
    // gives 2 < 2 and stops, so a count of exactly two also proves that no report follows the
    // cancel.
    backup.progress = [&](qint64, qint64) { return ++reports < 2; };
    EXPECT_FALSE(backup.ok());
    EXPECT_EQ(reports, 2);
    // The user knows about a cancel of their own, so unlike a refusal it brings no prompt; the
    // focus still goes back to the folder box.
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(backup.focusFolder());
    EXPECT_TRUE(context.company.has_value());
    // The user may press OK again at once: the company is free and the copy completes.
    backup.progress = {};
    // The same model is run again on purpose, now with no progress callback set, which it has to
    // accept.
    ASSERT_TRUE(backup.ok()) << prompts.texts().join("|").toStdString();
    EXPECT_EQ(Database::openFolder(backup.folder)->recordCount(u"GLAccnt"), 1);
}

TEST_P(BackupWindowTest, RefusalsKeepTheWindowOpenAndCopyNothing)
{
    // boxAfter is what the folder box must hold after the refusal. The third row loses its
    // separator; the last row, in capitals, still counts as the company's own folder but stays as
    // it was typed.
    const struct
    {
        QString typed;
        QString refusal;
        QString boxAfter;
    } cases[] = {
        {"", "Backup to folder must be entered", ""},
        {"/ab", "Backup to folder invalid", "/ab"},
        {folder + "/", "Backup to folder must not be same as database folder", folder},
        {folder.toUpper(), "Backup to folder must not be same as database folder", folder.toUpper()}};
    for (const auto &c : cases) {
        prompts.shown.clear();
        BackupModel backup = model();
        backup.folder = c.typed;
        EXPECT_FALSE(backup.ok());
        EXPECT_EQ(prompts.texts(), QStringList{c.refusal}) << c.typed.toStdString();
        EXPECT_EQ(prompts.shown.at(0).icon, Icon::Error);
        EXPECT_EQ(prompts.shown.at(0).caption, "Kor General Ledger");
        EXPECT_TRUE(backup.focusFolder());
        EXPECT_EQ(backup.folder, c.boxAfter);
    }
    // The default folder is proposed under backup for each model, so its absence shows that no
    // refused run got as far as creating it.
    EXPECT_FALSE(QFileInfo::exists(folder + "/backup"));
}

TEST_P(BackupWindowTest, RefusedWhileAnotherWindowIsShownOrAnotherUserIsIn)
{
    {
        StandInWindow &editor = addWindow("frmFStmt", true);
        StandInWindow &hidden = addWindow("frmJVs", false);
        BackupModel backup = model();
        EXPECT_FALSE(backup.ok());
        EXPECT_EQ(prompts.texts(), QStringList{AllForms});
        // The check for visible windows must come before the hidden ones are cleared away,
        // otherwise a refused backup would already have cost the user a window.
        EXPECT_FALSE(hidden.destroyed);
        // Both windows are taken out again so that the second half can be refused for one reason
        // alone, the other user.
        windows.remove(&editor);
        windows.remove(&hidden);
    }
    prompts.shown.clear();
    // Held to the end of the test: the refusal depends on this connection still being open when
    // ok() is called.
    const auto secondUser = openAgain();
    BackupModel backup = model();
    EXPECT_FALSE(backup.ok());
    EXPECT_EQ(prompts.texts(), QStringList{NoOneElse});
    EXPECT_TRUE(backup.focusFolder());
    EXPECT_FALSE(QFileInfo::exists(folder + "/backup"));
    // The company record must be there after a refusal too, since the user carries on working in
    // the same company.
    EXPECT_TRUE(context.company.has_value());
}

// Backup copies a company folder; a server company has none (the menu is
// disabled there), so this suite runs on SQLite only.
INSTANTIATE_TEST_SUITE_P(Backends, BackupWindowTest, ::testing::Values(::kor::Backend::SQLite),
                         ::kor::test::backendName);

// --- Pack/Repair --------------------------------------------------------------

class PackWindowTest : public CompanyWindowsFixture
{
};

TEST_P(PackWindowTest, RunsFiftyFiveStepsAndReopensTheCompanyRecord)
{
    // All three are hidden, but only frmJVs may be destroyed; frmCalendar and frmPreview have to
    // outlive the pack.
    StandInWindow &hidden = addWindow("frmJVs", false);
    StandInWindow &calendar = addWindow("frmCalendar", false);
    StandInWindow &preview = addWindow("frmPreview", false);
    PackModel pack(context, windows, prompts);
    std::vector<int> steps;
    std::vector<bool> busy;
    pack.changed = [&] {
        // A report may repeat the current value, so only changes are recorded. A skipped step or a
        // step backwards still shows up in the list.
        if (steps.empty() || steps.back() != pack.progress()) steps.push_back(pack.progress());
        EXPECT_EQ(pack.progressMaximum(), 55);
    };
    pack.busy = [&](bool b) { busy.push_back(b); };
    context.company.reset(); // whatever was read before, the record is read again
    ASSERT_TRUE(pack.ok()) << prompts.texts().join("|").toStdString();
    // Steps 0 to 55 make 56 entries: the bar starts at 0 and then moves one at a time up to its
    // maximum.
    std::vector<int> expected(56);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(steps, expected);
    // One switch on and one switch off, in that order, so the busy state neither flickers between
    // steps nor stays on at the end.
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(prompts.texts(), QStringList{PackModel::packedMessage()}); // it says it ended
    EXPECT_EQ(prompts.shown.at(0).icon, Icon::Information);
    ASSERT_TRUE(context.company.has_value());
    EXPECT_EQ(context.company->text(u"CompanyName"), "Before");
    EXPECT_TRUE(hidden.destroyed);
    EXPECT_FALSE(calendar.destroyed);
    EXPECT_FALSE(preview.destroyed);
    // The account from before the pack must still be there afterwards.
    EXPECT_EQ(database().recordCount(u"GLAccnt"), 1);
}

TEST_P(PackWindowTest, RefusalsTouchNoTableAndReopenTheCompanyRecord)
{
    // Another user is told first: that check comes before the open windows.
    for (const bool secondUser : {true, false}) {
        prompts.shown.clear();
        StandInWindow &editor = addWindow("frmFStmt", true);
        // In the first round both obstacles are present, the shown editor and the second user, and
        // the message must be about the user. In the second round only the editor is left.
        const auto other = secondUser ? openAgain() : nullptr;
        PackModel pack(context, windows, prompts);
        bool ran = false;
        // A single progress report would set this, so it must stay false for a run that is turned
        // away.
        pack.changed = [&] { ran = true; };
        context.company.reset();
        EXPECT_FALSE(pack.ok());
        EXPECT_EQ(prompts.texts(), QStringList{secondUser ? NoOneElse : AllForms});
        EXPECT_FALSE(ran);
        // The record was emptied just before ok(), so a value here means that the refused run has
        // read it again.
        EXPECT_TRUE(context.company.has_value());
        // The editor belongs to one round; left in the list, it would still be there when the next
        // round adds its own.
        windows.remove(&editor);
    }
}

KOR_ON_BOTH_BACKENDS(PackWindowTest);

// --- Import -------------------------------------------------------------------

class ImportWindowTest : public CompanyWindowsFixture
{
protected:
    QString oldFolder(const QStringList &statements)
    {
        return writeOldCompany(oldDir.filePath("Data1"), statements);
    }
    // Records what the window would show while the import runs.
    void watch(ImportModel &import)
    {
        import.changed = [&import, this ] {
            // Repeated reports of the same text are folded into one entry, which lets a test
            // address the statuses by position.
            if (statuses.isEmpty() || statuses.last() != import.statusText()) statuses << import.statusText();
        // A set, so one comparison shows both the maximum and that it did not change during the
        // run.
        maxima.insert(import.progressMaximum());
        lastProgress = import.progress();
        if (!import.buttonsEnabled()) ++whileDisabled;
    };
} QTemporaryDir oldDir;
QStringList statuses;
std::set<int> maxima;
// Starts at -1, which a bar running from 0 upwards does not report, so a test can tell that no
// report came in.
int lastProgress = -1;
int whileDisabled = 0;
}; // namespace

// Just two tables in their old layout, which is why an import of this company has to warn about
// every other table.
const QStringList SmallOldCompany = {
    "CREATE TABLE Company (CompanyNo INTEGER, CompanyName TEXT, FiscalYear INTEGER)",
    "INSERT INTO Company VALUES (1, 'Old Books', 2007)",
    "CREATE TABLE GLAccnt (GLAccount TEXT, AccountName TEXT, AccountType INTEGER)",
    "INSERT INTO GLAccnt VALUES ('1005', 'Bank', 1), ('3110', 'Retained', 5)"};

TEST_P(ImportWindowTest, ChecksInOrderBeforeAnythingIsAsked)
{
    // This folder exists but holds no data file, so it passes the existence check that stops
    // Missing and fails only at the reading.
    QDir().mkpath(oldDir.filePath("NoData"));
    const struct
    {
        QString typed;
        QString refusal;
    } cases[] = {{"", "Database folder name must be entered"},
                 {context.databasePath, "Database to import from cannot be current database"},
                 {"/ab", "Database folder name invalid"},
                 {oldDir.filePath("Missing"), "The specified folder does not exist"},
                 {oldDir.filePath("NoData"),
                  "Database data could not be read from '" + oldDir.filePath("NoData") + "'...\r\r"}};
    for (const auto &c : cases) {
        prompts.shown.clear();
        ImportModel import(context, windows, prompts);
        import.folder = c.typed;
        EXPECT_EQ(import.ok(), ImportModel::Outcome::StayOpen) << c.typed.toStdString();
        // Exactly one prompt means that the refusal came in place of the confirmation, not after
        // it.
        ASSERT_EQ(prompts.shown.size(), 1u) << c.typed.toStdString();
        // Only the start is compared, because the unreadable folder's message goes on with a
        // reason after the two line breaks.
        EXPECT_TRUE(prompts.shown[0].text.startsWith(c.refusal)) << prompts.shown[0].text.toStdString();
        EXPECT_EQ(prompts.shown[0].icon, Icon::Error);
        EXPECT_TRUE(import.focusFolder());
    }
    EXPECT_EQ(prompts.unexpected, 0);
    EXPECT_EQ(database().recordCount(u"GLAccnt"), 1);
}

TEST_P(ImportWindowTest, AnythingButOkAtTheConfirmationCancels)
{
    ImportModel import(context, windows, prompts);
    import.folder = oldFolder(SmallOldCompany);
    prompts.answers = {Answer::Cancel};
    // Cancelled is kept apart from StayOpen: a refusal leaves the window up for another try, while
    // this outcome closes it.
    EXPECT_EQ(import.ok(), ImportModel::Outcome::Cancelled);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Icon::Warning);
    EXPECT_EQ(prompts.shown[0].text,
              "This will delete current data and import old data...\rDo you want to continue?");
    // Enter at the question must not wipe the company.
    EXPECT_EQ(prompts.shown[0].defaultAnswer, Answer::Cancel);
    EXPECT_EQ(database().recordCount(u"GLAccnt"), 1);
}

TEST_P(ImportWindowTest, RefusedAfterTheConfirmationWhenTheCompanyIsNotFree)
{
    const QString old = oldFolder(SmallOldCompany);
    for (const bool secondUser : {true, false}) {
        prompts.shown.clear();
        // The editor is shown in both rounds, so the first also proves that the check for other
        // users comes before the one for open windows.
        StandInWindow &editor = addWindow("frmFStmt", true);
        const auto other = secondUser ? openAgain() : nullptr;
        ImportModel import(context, windows, prompts);
        import.folder = old;
        // Answering OK takes the run past the question and on to the check that the company is
        // free.
        prompts.answers = {Answer::Ok};
        EXPECT_EQ(import.ok(), ImportModel::Outcome::StayOpen);
        // The confirmation is the first prompt in the list, so the refusal has to be looked for at
        // the end.
        EXPECT_EQ(prompts.texts().last(), secondUser ? NoOneElse : AllForms);
        // Whatever state the run put the buttons in, the user needs them again because the window
        // stays open.
        EXPECT_TRUE(import.buttonsEnabled());
        windows.remove(&editor);
    }
    EXPECT_EQ(database().recordCount(u"GLAccnt"), 1);
}

TEST_P(ImportWindowTest, ImportsWithStatusProgressAndVersionWarnings)
{
    // A hidden frmDialer is spared by the import, while a hidden frmJVs is destroyed.
    StandInWindow &dialer = addWindow("frmDialer", false);
    StandInWindow &hidden = addWindow("frmJVs", false);
    ImportModel import(context, windows, prompts);
    // Must be set before ok(), as the reports come in while that call runs.
    watch(import);
    import.folder = oldFolder(SmallOldCompany);
    prompts.answers = {Answer::Ok};
    ASSERT_EQ(import.ok(), ImportModel::Outcome::Imported);
    EXPECT_TRUE(import.completed());
    EXPECT_FALSE(dialer.destroyed);
    EXPECT_TRUE(hidden.destroyed);

    // The list reads as one blank entry, then 54 deletions at positions 1 to 54, then the imports
    // from 55 on. Deleting finishes for all tables before the first one is filled, and the two
    // phases begin with different tables.
    EXPECT_EQ(statuses.value(0), "");
    EXPECT_EQ(statuses.value(1), "Deleting JVDet.DAT");
    EXPECT_EQ(statuses.value(54), "Deleting VendType.DAT");
    EXPECT_EQ(statuses.value(55), "Importing FStmtCtl.DAT");
    EXPECT_EQ(statuses.last(), "Importing VendType.DAT");
    EXPECT_EQ(maxima, (std::set<int>{54}));
    EXPECT_EQ(lastProgress, 54);
    // The bound is loose on purpose: it shows that the buttons were off for a long run of reports
    // without fixing how many there are.
    EXPECT_GT(whileDisabled, 100);
    EXPECT_TRUE(import.buttonsEnabled());

    // Every table the old database lacks is named, in import order, in a
    // warning captioned with the program title; the import goes on.
    QStringList warnings;
    for (const auto &s : prompts.shown) {
        // The confirmation carries the warning icon as well, so it is sorted out by its text to
        // leave just the table warnings.
        if (s.icon != Icon::Warning || s.text.startsWith("This will delete")) continue;
        EXPECT_EQ(s.caption, "Kor General Ledger");
        warnings << s.text;
    }
    // 54 tables less the two that the small company has, Company and GLAccnt, leaves 52.
    EXPECT_EQ(warnings.size(), 52);
    EXPECT_EQ(warnings.value(0), "FStmtCtl.DAT data could not be imported.");
    const QStringList inventory = warnings.filter("prior to v2.0");
    EXPECT_EQ(inventory.value(0),
              "Warehouse data could not be imported...\rIgnore this message if importing from "
              "a version prior to v2.0");
    EXPECT_EQ(inventory.size(), 7);
    EXPECT_EQ(warnings.filter("prior to v3.00").size(), 3);

    // The open company now holds the old books and may be opened.
    ASSERT_TRUE(context.company.has_value());
    EXPECT_EQ(context.company->text(u"CompanyName"), "Old Books");
    // The old Company table has no such column, so the version does not come from the old data.
    EXPECT_EQ(context.company->text(u"ApplicationVersion"), "2008.5");
    // Two accounts came from the old books and the one from before is gone; adding instead of
    // replacing would give three.
    EXPECT_EQ(database().recordCount(u"GLAccnt"), 2);
}

TEST_P(ImportWindowTest, DuplicateStopsWithItsMessageAndLeavesTheCompanyAsItWas)
{
    // A copy is extended, leaving the shared list as it is for the other tests. The same item
    // number in two rows is what the new tables refuse.
    QStringList statements = SmallOldCompany;
    statements << "CREATE TABLE Item (ItemNo TEXT, ItemDescription TEXT, SalesGLAccount TEXT)"
               << "INSERT INTO Item VALUES ('W-1', 'Widget', '1005'), ('W-1', 'Again', '1005')";
    ImportModel import(context, windows, prompts);
    watch(import);
    import.folder = oldFolder(statements);
    prompts.answers = {Answer::Ok};
    // The outcome only says how the window closes; completed() is what tells a finished import
    // from one that stopped halfway.
    EXPECT_EQ(import.ok(), ImportModel::Outcome::Imported); // the dialog closes with OK
    EXPECT_FALSE(import.completed());
    // The list also holds the confirmation and a warning for each missing table reached so far, so
    // errors are counted by icon.
    const auto errors = std::count_if(prompts.shown.begin(), prompts.shown.end(),
                                      [](const auto &s) { return s.icon == Icon::Error; });
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(prompts.texts().last().startsWith("An error occurred while trying to import data from "
                                                  "Item.DAT\rThis version does not allow duplicate data"))
        << prompts.texts().last().toStdString();
    EXPECT_TRUE(prompts.texts().last().endsWith(
        "\r\rThis must be corrected using the old version of the program before data can be imported."));
    // The status stays at the table that failed, so no later table was started.
    EXPECT_EQ(statuses.last(), "Importing Item.DAT");
    EXPECT_TRUE(import.buttonsEnabled());
    // One transaction: the open company is exactly as before the import.
    ASSERT_TRUE(context.company.has_value());
    EXPECT_EQ(context.company->text(u"CompanyName"), "Before");
    // The deletions run before any import, so this account can only be here if undoing the import
    // brings deleted rows back too.
    EXPECT_EQ(database().recordCount(u"GLAccnt"), 1);
}

KOR_ON_BOTH_BACKENDS(ImportWindowTest);

} // namespace kor::test
} // namespace kor::test
