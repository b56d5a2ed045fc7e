/*
 * Drives the models behind the company dialogs and the main window without showing any window. A
 * CompanyDatabaseModel is given a name and a folder, accept checks them and registers the company,
 * and createAndOpen must follow to create the database and open it in the session. Registry and
 * main window work on the same ini file in a temporary folder, so what one object stores another
 * can read. Questions go to scripted prompts, whose answers have to be queued before the call that
 * asks.
 */
#include "ScriptedPrompts.h"
#include "shell/CompanyDatabaseModel.h"
#include "shell/MainWindowModel.h"

#include "companydata/SampleData.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kor;
using kor::test::ScriptedPrompts;

namespace {

// The order of the members matters, because each is built from those above it: the path from the
// temporary folder, the ini file from the path, the registry from the ini file. They are destroyed
// in reverse, so the session goes before the folder is removed.
class CompanyDialogsTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    // The slash at the end lets the tests append file and folder names directly.
    QString program = tmp.path() + "/";
    KorIni ini{program + "Kor.ini"};
    CompanyRegistry companies{ini};
    ScriptedPrompts prompts;
    WindowRegistry windows;
    CompanySession session{prompts, windows};
};

TEST_F(CompanyDialogsTest, ProposedFolderSkipsExistingOnes)
{
    // A bare folder is enough to count as taken, with or without a database in it, so the proposal
    // moves on from Data1 to Data2.
    QDir().mkpath(program + "Data1");
    CompanyDatabaseModel add(CompanyDatabaseModel::Mode::Add, companies, prompts, program);
    EXPECT_EQ(add.caption(), "Add New Company");
    EXPECT_EQ(add.database, program + "Data2");
    EXPECT_EQ(add.databaseLabel(), "Database Directory:");
}

TEST_F(CompanyDialogsTest, EveryRefusalInOrderKeepsTheSettingsUntouched)
{
    companies.setEntry("Acme", program + "Acme");
    Database::createFolder(program + "Existing");
    struct Case
    {
        CompanyDatabaseModel::Mode mode;
        QString name, database, message;
        CompanyDatabaseModel::Focus focus;
    };
    using M = CompanyDatabaseModel::Mode;
    using F = CompanyDatabaseModel::Focus;
    const QString editTail =
        "\r\rThis option will not move or create a database, but it can be used to update a "
        "company shortcut after a database has been moved.";
    // Each case breaks one rule and leaves the rest in order, so the message and the focus belong
    // to that rule alone. "sample DATA" and "ACME" differ from the known names only in case and
    // are refused all the same. In the last case the folder exists but holds no database, unlike
    // the one before it.
    const Case cases[] = {
        {M::Add, "", program + "X", "Company Name must be entered", F::Name},
        {M::Add, "A & B", program + "X", "Company Name must not contain character '&'.", F::Name},
        {M::Add, "sample DATA", program + "X",
         "Company Name 'Sample Data' is reserved for system generated sample data", F::Name},
        {M::Add, "New", "", "Database Directory must be entered", F::Database},
        {M::Add, "New", "C:/", "Database Directory invalid", F::Database},
        {M::Add, "ACME", program + "Fresh", "Company Name 'ACME' already exists", F::Name},
        {M::Edit, "Acme", program + "Gone",
         "The specified directory does not exist. The directory must exist and contain an existing "
         "database." +
             editTail,
         F::Database},
        {M::Edit, "Acme", program,
         "The specified directory does not contain an existing database." + editTail, F::Database},
    };
    for (const Case &c : cases) {
        // The prompts collect messages across calls, so they are emptied to leave only this case's
        // text for the comparison.
        prompts.shown.clear();
        CompanyDatabaseModel model(c.mode, companies, prompts, program);
        model.name = c.name;
        model.database = c.database;
        EXPECT_EQ(model.accept(), CompanyDatabaseModel::Result::Stay) << c.message.toStdString();
        EXPECT_EQ(prompts.texts(), QStringList{c.message});
        EXPECT_EQ(model.focus(), c.focus) << c.message.toStdString();
    }
    EXPECT_EQ(companies.names(), QStringList{"Acme"});
    EXPECT_FALSE(QFileInfo::exists(program + "Fresh")); // a refusal leaves no folder behind

    // Both boxes empty is a Cancel.
    CompanyDatabaseModel empty(M::Add, companies, prompts, program);
    // Only the folder has to be cleared, because an Add model starts with a proposed folder but no
    // name.
    empty.database.clear();
    EXPECT_EQ(empty.accept(), CompanyDatabaseModel::Result::Cancelled);
}

TEST_F(CompanyDialogsTest, NewCompanyIsCreatedOpenedAndHandedToTheWizard)
{
    CompanyDatabaseModel add(CompanyDatabaseModel::Mode::Add, companies, prompts, program);
    // Only the name is set. The folder stays as proposed, which is Data1 here because nothing
    // exists in the temporary folder yet.
    add.name = "Acme";
    ASSERT_EQ(add.accept(), CompanyDatabaseModel::Result::Registered);
    EXPECT_EQ(companies.directory("Acme"), program + "Data1");
    QString wizardFor;
    // The first callback stands for the login and lets the user in, the second receives the
    // company name for the wizard.
    add.createAndOpen(
        session, [] { return true; }, [&](const QString &n) { wizardFor = n; });
    EXPECT_TRUE(prompts.shown.empty()) << prompts.texts().join('|').toStdString();
    EXPECT_TRUE(Database::folderHoldsCompany(program + "Data1"));
    EXPECT_TRUE(session.companyMenusEnabled());
    EXPECT_EQ(wizardFor, "Acme");

    // A second shortcut to the same database: asked, and nothing is created.
    CompanyDatabaseModel again(CompanyDatabaseModel::Mode::Add, companies, prompts, program);
    again.name = "Acme Shared";
    again.database = program + "Data1";
    // One answer is used by each accept: No keeps the dialog open with nothing registered, and Yes
    // on the same model then registers the shortcut.
    prompts.answers = {Answer::No, Answer::Yes};
    EXPECT_EQ(again.accept(), CompanyDatabaseModel::Result::Stay);
    EXPECT_EQ(again.accept(), CompanyDatabaseModel::Result::Registered);
    EXPECT_TRUE(prompts.texts().at(0).startsWith("The specified directory already contains a database."));
    EXPECT_EQ(companies.directory("Acme Shared"), program + "Data1");

    // Edit renames an entry and points it elsewhere without touching the open company.
    CompanyDatabaseModel edit(CompanyDatabaseModel::Mode::Edit, companies, prompts, program);
    // The original name tells which entry is being edited. It differs from the new name, so the
    // old entry has to disappear instead of staying beside the new one.
    edit.originalName = "Acme Shared";
    edit.name = "Acme Branch";
    edit.database = program + "Data1";
    ASSERT_EQ(edit.accept(), CompanyDatabaseModel::Result::Registered);
    EXPECT_FALSE(companies.contains("Acme Shared"));
    EXPECT_TRUE(companies.contains("Acme Branch"));
}

TEST_F(CompanyDialogsTest, SampleModeCreatesTheSampleFolderWithoutLogin)
{
    CompanyDatabaseModel sample(CompanyDatabaseModel::Mode::Sample, companies, prompts, program);
    EXPECT_EQ(sample.caption(), "Create Sample Data");
    EXPECT_TRUE(sample.nameReadOnly);
    ASSERT_EQ(sample.accept(), CompanyDatabaseModel::Result::Registered);
    bool asked = false;
    // The callback notes that it was called and also returns true, so a login that was asked for
    // would pass unnoticed but for the flag checked next. No wizard callback is given.
    sample.createAndOpen(session, [&] { return asked = true; }, {});
    EXPECT_FALSE(asked);
    EXPECT_TRUE(session.isOpen());
    // The sample goes to Data itself, not to one of the numbered folders proposed for new
    // companies.
    EXPECT_EQ(session.currentDatabasePath(), program + "Data");
    // Filled with the sample company, and the menus enabled without a login.
    EXPECT_EQ(session.context().companyName(), sampleCompanyTitle(sampleRegionFromLocale()));
    EXPECT_GT(session.context().database->recordCount(u"GLAccnt"), 40);
    EXPECT_TRUE(session.companyMenusEnabled());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(CompanyDialogsTest, MainWindowSettingsToolbarAndClose)
{
    MainWindowModel model(ini, program, 1.5);
    // Building the main window model registered the sample company. The registry was created
    // earlier on the same ini file and still sees the new entry.
    EXPECT_EQ(companies.directory("Sample Data"), program + "Data");
    EXPECT_TRUE(model.viewCompanyName());
    EXPECT_FALSE(model.confirmExit());
    // Only the sample registered: Welcome, whatever path is stored, but a
    // database named on the command line is opened.
    EXPECT_FALSE(model.openAtStart("/some/where", false));
    EXPECT_TRUE(model.openAtStart("/some/where", true));
    // With a second company registered the stored path is opened at start, while an empty path
    // still is not.
    companies.setEntry("Acme", "/x");
    EXPECT_TRUE(model.openAtStart("/some/where", false));
    EXPECT_FALSE(model.openAtStart("", false));

    const auto wide = model.ArrangeToolbar();
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_EQ(wide[0].left, 6);
    // Positions follow the scale of 1.5 given to the model, and scaled applies the same rounding
    // as the layout. The left edge of 6 just above is expected as it is.
    EXPECT_EQ(wide[1].left, model.scaled(89));
    EXPECT_EQ(wide[3].width, model.scaled(79));
    EXPECT_EQ(wide[2].caption, "Budget");
    EXPECT_EQ(wide[4].caption, "Glance");
    EXPECT_EQ(model.clientWidth(), model.scaled(365));
    // Without text the buttons shrink and the caption moves to a pop-up hint, so the function of
    // each can still be read.
    model.toggleToolbarText();
    const auto narrow = model.ArrangeToolbar();
    EXPECT_EQ(narrow[1].width, model.scaled(26));
    EXPECT_TRUE(narrow[1].caption.isEmpty() && narrow[1].hintPopsUp);
    EXPECT_EQ(model.clientWidth(), 336);
    model.toggleCompanyName();
    // With the company name hidden, the height is just the sum of the two arguments: 40 + 2 = 42.
    EXPECT_EQ(model.clientHeight(40, 2), 42);

    // A second model on the same ini file sees both switches although saveOnClose has not been
    // called, so each toggle is stored at once.
    MainWindowModel reread(ini, program, 1.0);
    EXPECT_FALSE(reread.toolbarText());
    EXPECT_FALSE(reread.viewCompanyName());
    EXPECT_EQ(ini.readString("General", "ToolbarText"), "0");

    EXPECT_TRUE(reread.confirmClose(prompts));
    EXPECT_TRUE(prompts.shown.empty());
    reread.toggleConfirmExit();
    // Confirmation is off at first, which is why the close above went through without a question.
    // Once it is on, a No keeps the application open.
    prompts.answers = {Answer::No};
    EXPECT_FALSE(reread.confirmClose(prompts));
    EXPECT_EQ(prompts.texts(), QStringList{"Close application?"});
    // An empty path is stored as well, so closing with no company open does not leave an older
    // path behind.
    reread.saveOnClose("");
    EXPECT_EQ(ini.readString("General", "Database"), "");
    reread.saveOnClose("/books");
    EXPECT_EQ(ini.readString("General", "Database"), "/books");
}

} // namespace
