// The backup that closing the program takes, by the company's BackupOnExit.
#include "shell/ExitBackup.h"
#include "ShellCompanyFixture.h"
#include "shell/CompanySession.h"

#include "companydata/CompanyBackup.h"

#include <QFileInfo>

using namespace kor;
using namespace kor::test;

namespace {

// A fixed day keeps the backup folder's name independent of the day the tests run.
const QDate kTuesday(2024, 3, 5);

class ExitBackupTest : public ShellCompanyFixture
{
protected:
    void SetUp() override
    {
        ShellCompanyFixture::SetUp();
        // A skip or a fatal failure in the base SetUp() only leaves that function, so it is
        // checked here before the session is used.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(session->OpenCompany("Acme", path));
        Record company = newCompanyRecord(2024);
        company.setValue(u"CompanyName", "Acme");
        session->context().database->insert(company);
        session->context().refreshCompany();
    }
    // Stores a new choice by updating from a copy of the current record, then refreshes the
    // context so that the next run reads it. A null QVariant makes the choice unset again.
    void choose(const QVariant &value)
    {
        CompanyContext &c = session->context();
        Record changed = *c.company;
        changed.setValue(u"BackupOnExit", value);
        c.database->update(*c.company, changed);
        c.refreshCompany();
    }
    QString dayFolder() const { return defaultBackupFolder(path, kTuesday); }

    int optionsShown = 0;
    int backupShown = 0;
    // Counters stand in for the two dialogs, so a test can tell which step ran and how often. A
    // test may replace a step to act as the user.
    ExitBackupSteps steps{[this] { ++optionsShown; }, [this] { ++backupShown; }};
};

TEST_P(ExitBackupTest, FollowsTheCompanysChoice)
{
    const bool server = GetParam() == Backend::PostgreSQL;
    choose(1);
    EXPECT_EQ(runExitBackup(*session, steps, kTuesday),
              server ? ExitBackupOutcome::Nothing : ExitBackupOutcome::BackedUp);
    EXPECT_EQ(QFileInfo::exists(dayFolder() + "/company.DAT"), !server);
    choose(2);
    EXPECT_EQ(runExitBackup(*session, steps, kTuesday), ExitBackupOutcome::Nothing);
    choose(3);
    EXPECT_EQ(runExitBackup(*session, steps, kTuesday),
              server ? ExitBackupOutcome::Nothing : ExitBackupOutcome::Asked);
    // Of the three choices only 3 runs the backup step, so the count is 1 on a folder. On a server
    // it stays 0.
    EXPECT_EQ(backupShown, server ? 0 : 1);
    EXPECT_EQ(optionsShown, 0);
    EXPECT_TRUE(prompts.shown.empty());
}

// A server company is never backed up on exit (FollowsTheCompanysChoice
// covers that), so these cases run on a company folder only.
using LocalExitBackupTest = ExitBackupTest;

TEST_P(LocalExitBackupTest, AFirstExitAsksForTheChoiceAndAppliesItAtOnce)
{
    choose(QVariant());
    // The step stores choice 1 as a user would, and the same run must pick it up and make the
    // copy.
    steps.chooseOptions = [this] {
        ++optionsShown;
        choose(1);
    };
    EXPECT_EQ(runExitBackup(*session, steps, kTuesday), ExitBackupOutcome::BackedUp);
    EXPECT_EQ(optionsShown, 1);
    EXPECT_TRUE(QFileInfo::exists(dayFolder() + "/company.DAT"));
    // Cancelled options leave it unchosen: nothing is copied.
    choose(QVariant());
    steps.chooseOptions = [this] { ++optionsShown; };
    EXPECT_EQ(runExitBackup(*session, steps, kTuesday), ExitBackupOutcome::Nothing);
}

TEST_P(LocalExitBackupTest, AnotherUserMeansNoBackupAndNoMessage)
{
    // This second connection stays open to the end of the test, so both runs below find the
    // company in use.
    auto other = Database::openFolder(path);
    choose(3);
    EXPECT_EQ(runExitBackup(*session, steps, kTuesday), ExitBackupOutcome::Skipped);
    EXPECT_EQ(backupShown, 0);
    choose(1);
    EXPECT_EQ(runExitBackup(*session, steps, kTuesday), ExitBackupOutcome::Failed);
    EXPECT_FALSE(QFileInfo::exists(dayFolder() + "/company.DAT"));
    EXPECT_TRUE(prompts.shown.empty());
}

KOR_SHELL_ON_BOTH_BACKENDS(ExitBackupTest);
// The alias gives these cases a suite name of their own, which lets them be instantiated for
// SQLite alone.
INSTANTIATE_TEST_SUITE_P(Backends, LocalExitBackupTest, ::testing::Values(::kor::Backend::SQLite),
                         [](const auto &) { return std::string("SQLite"); });

} // namespace
