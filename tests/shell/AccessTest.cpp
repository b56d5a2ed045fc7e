/*
 * Checks login, access rights and the storing of passwords against a company opened through a
 * shell session. Each database test builds an Access on the session's context and on scripted
 * prompts, passes LoginUser a callback in place of the login dialog, and reads the refusals back
 * from the prompts. The context carries the state between the steps: whether security is active
 * and who the current user is. Users are either inserted straight into the table or added through
 * Access, which applies its own checks.
 */
#include "session/Access.h"
#include "ShellCompanyFixture.h"
#include "session/ShellError.h"

using namespace kor;
using namespace kor::test;

namespace {

class AccessTest : public ShellCompanyFixture
{
protected:
    void SetUp() override
    {
        ShellCompanyFixture::SetUp();
        // A failed assertion or a skip in the base SetUp only leaves that function, so without
        // this check the company would be opened on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(session->OpenCompany("Acme", path));
    }
    // A user stored directly, with the given rights and an unusable password.
    void addUser(const QString &name, const QStringList &rights)
    {
        Record user(Database::layout(u"Users"));
        user.setValue(u"UserName", name);
        for (const QString &right : rightNames())
            user.setValue(right, rights.contains(right));
        // This goes past Access::addUser and its checks. No password is set on the record, so
        // tests using such users either expect the login to fail or set the current user by hand.
        session->context().database->insert(user);
    }
    CompanyContext &context() { return session->context(); }
};

TEST(PasswordHash, FitsTheUsersFieldVerifiesExactlyAndNeverHoldsTheText)
{
    const QString hash = hashPassword("Secret1");
    EXPECT_LE(hash.size(), Database::layout(u"Users").field(u"Password")->size);
    EXPECT_TRUE(hash.startsWith("$k1$"));
    EXPECT_FALSE(hash.contains("Secret1"));
    EXPECT_NE(hash, hashPassword("Secret1")); // salted
    EXPECT_TRUE(verifyPassword("Secret1", hash));
    EXPECT_FALSE(verifyPassword("secret1", hash));
    EXPECT_FALSE(verifyPassword("Secret1", hash.left(27))); // a cut hash never matches
    EXPECT_FALSE(verifyPassword("Secret1", "Secret1"));     // nor a password kept in the clear
    // An empty password does not match an empty stored value, so a user without a password cannot
    // log in by leaving the box blank.
    EXPECT_FALSE(verifyPassword("", QString()));
}

TEST_P(AccessTest, NoUsersMeansNoLoginAndEveryAreaOpens)
{
    Access access(context(), prompts);
    // Counts how often the dialog would have been shown. The callback answers with a cancel, so a
    // login that did ask would fail as well.
    int dialogs = 0;
    EXPECT_TRUE(access.LoginUser(
        [&](const QString &, const QString &) {
            ++dialogs;
            return std::nullopt;
        },
        "alice"));
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(context().securityActive);
    EXPECT_TRUE(access.CheckAccess("JVs", "JVs"));
    // With no users at all there is nobody to lock out, so the rule that someone must hold
    // Security counts as met.
    EXPECT_TRUE(access.HasSecurityUser());
}

TEST_P(AccessTest, APasswordStoredAsTypedIsComparedExactlyOnceThenKeptHashed)
{
    Database &db = *context().database;
    Record user(Database::layout(u"Users"));
    user.setValue(u"UserName", QStringLiteral("Old"));
    user.setValue(u"Password", QStringLiteral("Plain"));
    db.insert(user);
    // Reads the table anew on each call, so it shows the value before the login and the one that
    // replaced it afterwards.
    const auto stored = [&] {
        return db.lookup(u"Users", {"UserName"}, {QStringLiteral("Old")}, u"Password").toString();
    };

    EXPECT_FALSE(checkUserPassword(db, *db.locate(u"Users", {"UserName"}, {QStringLiteral("Old")}), "plain"));
    EXPECT_EQ(stored(), "Plain");
    Access access(context(), prompts);
    // The first try is only the beginning of the stored password and must fail, which accounts for
    // the single message. The second matches, and that login replaces the plain text with a hash.
    std::deque<std::pair<QString, QString>> typed{{"Old", "Plai"}, {"Old", "Plain"}};
    EXPECT_TRUE(access.LoginUser(
        [&](const QString &, const QString &) {
            auto t = typed.front();
            typed.pop_front();
            return std::optional(t);
        },
        "osuser"));
    EXPECT_EQ(prompts.texts(), QStringList{"Invalid User Name or Password."});
    EXPECT_TRUE(isPasswordHash(stored()));
    const Record upgraded = *db.locate(u"Users", {"UserName"}, {QStringLiteral("Old")});
    EXPECT_TRUE(checkUserPassword(db, upgraded, "Plain"));
    EXPECT_FALSE(checkUserPassword(db, upgraded, upgraded.text(u"Password"))); // the hash is no password
}

TEST_P(AccessTest, UserNamesLongerThanTheFieldAreRefusedNotCut)
{
    Access access(context(), prompts);
    // The limit is tested from both sides: 31 characters are refused and 30 are accepted. The
    // count of one at the end shows that the refused names left no record.
    EXPECT_THROW(access.addUser(QString(31, u'a'), "pw", {}), ShellError);
    EXPECT_THROW(access.addUser(QString(), "pw", {}), ShellError);
    access.addUser(QString(30, u'a'), "pw", {});
    EXPECT_EQ(context().database->recordCount(u"Users"), 1);
}

TEST_P(AccessTest, WrongLoginsRetryWithoutLimitAndCancelFails)
{
    addUser("Alice", {"Security"});
    Access access(context(), prompts);
    QStringList shownNames;
    // In turn: a name in the wrong case, a wrong password, an unknown name, and a cancel. The
    // first three get the same message, so it does not tell which part was wrong.
    std::deque<std::optional<std::pair<QString, QString>>> typed{
        std::pair<QString, QString>{"alice", "pw"}, std::pair<QString, QString>{"Alice", "wrong"},
        std::pair<QString, QString>{"Bob", "x"}, std::nullopt};
    EXPECT_FALSE(access.LoginUser(
        [&](const QString &db, const QString &name) {
            EXPECT_EQ(db, path);
            shownNames << name;
            auto t = typed.front();
            typed.pop_front();
            return t;
        },
        "osuser"));
    // The dialog first proposes the name passed to LoginUser and after that the name typed last.
    EXPECT_EQ(shownNames, (QStringList{"osuser", "alice", "Alice", "Bob"}));
    EXPECT_EQ(prompts.texts(), QStringList(3, "Invalid User Name or Password."));
    EXPECT_EQ(prompts.shown[0].caption, "Kor General Ledger Security");
    // Security is switched on because a user exists, even though nobody got in.
    EXPECT_TRUE(context().securityActive);
}

TEST_P(AccessTest, RefusalsNameTheUserAndTheArea)
{
    addUser("Clerk", {"JVs"});
    addUser("Boss", {"Security", "JVs", "GLAccounts"});
    // Sets by hand what a login would leave behind, since these users have no password to log in
    // with.
    context().securityActive = true;
    context().currentUserName = "Clerk";
    Access access(context(), prompts);
    EXPECT_TRUE(access.CheckAccess("JVs", "JVs"));
    // The first argument is the right that is looked up, the second the wording for the message.
    // With one argument the right's own name is shown.
    EXPECT_FALSE(access.CheckAccess("GLBalances", "GL Totals"));
    EXPECT_FALSE(access.CheckAccess("Security"));
    context().currentUserName = "clerk"; // user names compare exactly
    EXPECT_FALSE(access.CheckAccess("JVs", "JVs"));
    EXPECT_EQ(prompts.texts(), (QStringList{"Clerk is not allowed access to GL Totals.",
                                            "Clerk is not allowed access to Security.",
                                            "clerk is not allowed access to JVs."}));
    // This looks at all users, not the current one: Boss holds Security.
    EXPECT_TRUE(access.HasSecurityUser());
}

TEST_P(AccessTest, WithoutASecurityUserClosingIsRefused)
{
    addUser("Clerk", {"JVs"});
    Access access(context(), prompts);
    EXPECT_FALSE(access.HasSecurityUser());
    EXPECT_EQ(prompts.texts(),
              QStringList{"Exit not allowed yet...\r\rIf security is active (one or more users "
                          "specified), then at least one user must be allowed access to Security."});
}

TEST_P(AccessTest, AddedUserLogsInWithTheExactPassword)
{
    Access access(context(), prompts);
    EXPECT_THROW(access.addUser("", "pw", {}), ShellError);
    access.addUser("Alice", "Secret1", {"Security", "JVs"});
    EXPECT_THROW(access.addUser("Alice", "x", {}), ShellError);
    std::deque<std::pair<QString, QString>> typed{{"Alice", "secret1"}, {"Alice", "Secret1"}};
    EXPECT_TRUE(access.LoginUser(
        [&](const QString &, const QString &) {
            auto t = typed.front();
            typed.pop_front();
            return std::optional(t);
        },
        {}));
    EXPECT_EQ(prompts.texts(), QStringList{"Invalid User Name or Password."});
    EXPECT_EQ(context().currentUserName, "Alice");
}

// Tests written with TEST_P run only when instantiated, which this line does for the fixture. The
// plain password test above does not depend on it.
KOR_SHELL_ON_BOTH_BACKENDS(AccessTest);

} // namespace
