// The shell's kor commands, run through the tool's own dispatch.
#include "cli/ShellCommands.h"
#include "cli/Cli.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kor;
using namespace kor::cli;

namespace {

// What a test can see of one command: its exit code, its standard output and the first line of its
// error output.
struct KorRun
{
    int rc = 0;
    QString out;
    QString failure;
};

// `failure` is the message of the tool's one error line, without its
// "kor COMMAND: " prefix.
KorRun runKor(const QStringList &args)
{
    // The streams write into r.out and err through pointers, and QTextStream buffers. Both must be
    // flushed before either string is read.
    KorRun r;
    QString err;
    QTextStream out(&r.out), errs(&err);
    r.rc = runCli(args, out, errs);
    out.flush();
    errs.flush();
    // value(0) yields an empty string for an empty argument list, where at(0) would assert.
    const QString prefix = QStringLiteral("kor %1: ").arg(args.value(0));
    // Any lines after the first are ignored. A message without the expected prefix is kept whole,
    // so a wrong prefix shows up as a failed comparison.
    r.failure = err.section(u'\n', 0, 0);
    if (r.failure.startsWith(prefix)) r.failure = r.failure.mid(prefix.size());
    return r;
}

TEST(ShellCommands, NewShowAndSetWithTheWindowsChecks)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("Acme");
    // The lower limit differs by command: a new company starts at 1990, while an existing one may
    // be set to 1989. The same year is therefore refused here and accepted below, where 1988 is
    // the first year refused.
    EXPECT_EQ(runKor({"new", dir, "--name", "Acme", "--fiscal-year", "1989"}).failure,
              "Fiscal Year must be between 1990 and 2050");
    EXPECT_FALSE(Database::folderHoldsCompany(dir)); // refused before anything was created
    ASSERT_EQ(runKor({"new", dir, "--name", "Acme", "--fiscal-year", "2008", "--address", "1 Main St"}).rc,
              0);
    // Opens the folder directly, without the tool, to check that the new company came with its
    // starting chart of accounts.
    EXPECT_EQ(Database::openFolder(dir)->recordCount(u"GLAccnt"), 43);

    // Three settings in one call. Each must show up in the listing below, next to the address
    // given at creation, which this call must leave as it was.
    ASSERT_EQ(runKor({"company", "set", dir, "--fiscal-year", "1989", "--warn-window", "..12/2008",
                      "--backup-on-exit", "never"})
                  .rc,
              0);
    const KorRun shown = runKor({"company", "show", dir});
    EXPECT_TRUE(shown.out.contains("Fiscal Year: 1989\n")) << shown.out.toStdString();
    EXPECT_TRUE(shown.out.contains("Warn Window: ..12/2008\n"));
    EXPECT_TRUE(shown.out.contains("Backup on Exit: never\n"));
    EXPECT_TRUE(shown.out.contains("Address 1: 1 Main St\n"));
    EXPECT_EQ(runKor({"company", "set", dir, "--fiscal-year", "1988"}).failure,
              "Fiscal Year must be between 1989 and 2050");
    // There is no month 13. A period that cannot be read ends with code 2, while the texts refused
    // in the next test end with 1.
    EXPECT_EQ(runKor({"company", "set", dir, "--default-period", "13/2008"}).rc, 2);
    EXPECT_EQ(runKor({"backup", dir, "--to", ""}).failure, "Backup to folder must be entered");

    // Without --fiscal-year, the current year, as the wizard proposes.
    const QString now = tmp.filePath("Now");
    ASSERT_EQ(runKor({"new", now, "--name", "Now"}).rc, 0);
    EXPECT_TRUE(runKor({"company", "show", now})
                    .out.contains(QStringLiteral("Fiscal Year: %1\n").arg(QDate::currentDate().year())));
}

// A name the window could not take (too long to type, or holding a control
// character that would print as a line of its own) is refused, never cut.
TEST(ShellCommands, CompanyTextsTheWindowWouldNotTakeAreRefused)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("Acme");
    ASSERT_EQ(runKor({"new", dir, "--name", "Acme", "--fiscal-year", "2008"}).rc, 0);
    // One character over the limit of 40. The last check of this test uses exactly 40 and must
    // pass, so the two together pin the boundary.
    const QString longName = QString(41, u'N');
    // Each case pairs a command line with its full message. The controls tried are a line feed, an
    // escape, a bell and a NUL. The NUL is added as a QChar, since a literal would stop at it. The
    // address case works like the name case: 36 characters against a limit of 35.
    const struct
    {
        QStringList args;
        QString failure;
    } cases[] = {
        {{"company", "set", dir, "--name", longName}, "Field 'Company Name' is longer than 40 characters"},
        {{"company", "set", dir, "--name", "Acme\nFiscal Year: 1999"},
         "Field 'Company Name' holds a control character"},
        {{"company", "set", dir, "--name", "Acme\x1b[2J"}, "Field 'Company Name' holds a control character"},
        {{"company", "set", dir, "--name", "Acme\a"}, "Field 'Company Name' holds a control character"},
        {{"company", "set", dir, "--name", QStringLiteral("Acme") + QChar(0) + u'x'},
         "Field 'Company Name' holds a control character"},
        {{"new", tmp.filePath("B"), "--name", longName}, "Field 'Company Name' is longer than 40 characters"},
        {{"new", tmp.filePath("C"), "--name", "C", "--address", QString(36, u'A')},
         "Field 'Address' is longer than 35 characters"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const KorRun r = runKor(c.args);
        EXPECT_EQ(r.rc, 1);
        EXPECT_EQ(r.failure, c.failure);
    }
    // The length check comes before anything is created, so a refused "new" leaves no company
    // behind.
    EXPECT_FALSE(Database::folderHoldsCompany(tmp.filePath("B")));
    // After all the refused changes the name is still the first one, neither replaced nor
    // shortened.
    EXPECT_TRUE(runKor({"company", "show", dir}).out.startsWith("Company Name: Acme\n"));
    EXPECT_EQ(runKor({"company", "set", dir, "--name", QString(40, u'N')}).rc, 0); // the field's length fits
}

TEST(ShellCommands, UsersNeedAValidLoginOnceTheyExist)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("Acme");
    ASSERT_EQ(runKor({"new", dir, "--name", "Acme", "--fiscal-year", "2008"}).rc, 0);
    // Two variables are in play: this one holds the password for the user being added,
    // KOR_PASSWORD the one for logging in. They start out equal and are told apart further down.
    qputenv("KOR_NEW_PASSWORD", "Secret1");
    // A first user without Security would lock everyone out of the users
    // and the audit trail: refused, and nothing stored.
    EXPECT_EQ(runKor({"users", "add", dir, "Clerk", "--rights", "JVs"}).failure,
              "At least one user must be allowed access to Security: add 'Clerk' with --rights Security,...");
    EXPECT_EQ(runKor({"users", "list", dir}).out, "");
    // No login is given or needed, because the company has no users yet. From this call on, each
    // command must name a user.
    const KorRun added = runKor({"users", "add", dir, "Boss", "--rights", "Security,JVs"});
    ASSERT_EQ(added.rc, 0) << added.failure.toStdString();
    qputenv("KOR_PASSWORD", "Secret1");
    // A password in the environment is not enough; without --user the command is refused before
    // any login is tried.
    EXPECT_EQ(runKor({"users", "list", dir}).failure,
              "this company has users: give --user NAME and the password on "
              "standard input or in KOR_PASSWORD");
    EXPECT_EQ(runKor({"users", "list", dir, "--user", "Boss"}).out, "Boss\tSecurity,JVs\n");
    // Differs from the right password only in the case of one letter, so passwords are compared
    // with case.
    qputenv("KOR_PASSWORD", "secret1");
    EXPECT_EQ(runKor({"users", "list", dir, "--user", "Boss"}).failure, "Invalid User Name or Password.");
    qputenv("KOR_PASSWORD", "Secret1");
    // The login itself succeeds here. The refusal comes from the second check, which asks for the
    // right that the command needs, and Boss was given Security and JVs only.
    EXPECT_EQ(runKor({"company", "show", dir, "--user", "Boss"}).failure,
              "Boss is not allowed access to Your Company.");
    EXPECT_EQ(runKor({"users", "add", dir, "Boss", "--user", "Boss"}).failure, "User already exists");
    // The name has 31 characters, one more than allowed.
    EXPECT_EQ(runKor({"users", "add", dir, QString(31, u'c'), "--user", "Boss"}).failure,
              "The user name can have at most 30 characters.");

    // The new user's password is never the administrator's login password.
    qputenv("KOR_NEW_PASSWORD", "Clerk1");
    ASSERT_EQ(runKor({"users", "add", dir, "Clerk", "--rights", "JVs", "--user", "Boss"}).rc, 0);
    // KOR_PASSWORD still holds the administrator's password. Its failing for Clerk proves that the
    // new user did not get it by mistake.
    EXPECT_EQ(runKor({"users", "list", dir, "--user", "Clerk"}).failure, "Invalid User Name or Password.");
    // With Clerk's own password the login works, and the message changes to the one about the
    // missing right.
    qputenv("KOR_PASSWORD", "Clerk1");
    EXPECT_EQ(runKor({"users", "list", dir, "--user", "Clerk"}).failure,
              "Clerk is not allowed access to Security.");

    // The last user who may reach Security stays.
    qputenv("KOR_PASSWORD", "Secret1");
    // Removing Boss would leave only Clerk, who has just JVs. The listing below must still show
    // both, so the refusal comes without a deletion.
    EXPECT_EQ(runKor({"users", "remove", dir, "Boss", "--user", "Boss"}).failure,
              "Exit not allowed yet... If security is active (one or more users specified), then at least "
              "one user must be allowed access to Security.");
    EXPECT_EQ(runKor({"users", "list", dir, "--user", "Boss"}).out, "Boss\tSecurity,JVs\nClerk\tJVs\n");
    // Removing Clerk is allowed because Boss still has Security.
    ASSERT_EQ(runKor({"users", "remove", dir, "Clerk", "--user", "Boss"}).rc, 0);
    // The environment belongs to the whole test process, so both variables are cleared before
    // other tests run commands.
    qunsetenv("KOR_PASSWORD");
    qunsetenv("KOR_NEW_PASSWORD");
}

} // namespace
