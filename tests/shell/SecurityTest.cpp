// The Security window and the user dialog, driven through their models with
// scripted answers on both storage backends.
#include "ShellCompanyFixture.h"
#include "session/Access.h"
#include "shell/SecurityModel.h"
#include "shell/UserModel.h"

using namespace kor;
using namespace kor::test;

namespace {

// The lock test compares this text whole, so both the table name and the wording are pinned. It is
// expected twice there, once for a refused edit and once for a refused delete.
const QString kLocked = "The 'tblUsers' record you are trying to edit or delete is currently locked. Do you "
                        "want to try again?";

// Each test starts with a freshly opened company. Users are added through Access and read back
// from the database, both past the models under test, so a test can set the scene and judge the
// result without relying on the window or the dialog.
class SecurityTest : public ShellCompanyFixture
{
protected:
    void SetUp() override
    {
        ShellCompanyFixture::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function. Without
        // this check the company would be opened on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(session->OpenCompany("Acme", path));
    }
    CompanyContext &context() { return session->context(); }
    void addUser(const QString &name, const QStringList &rights, const QString &password = "pw")
    {
        Access(context(), prompts).addUser(name, password, rights);
    }
    // Reads the row itself and not a model's copy, so a test sees what was really saved. The
    // result is empty when no row has the name, which is how tests check for a deleted, renamed or
    // never stored user.
    std::optional<Record> stored(const QString &name)
    {
        return context().database->locate(u"Users", {"UserName"}, {name});
    }
};

// Comparing the two sorted lists catches three mistakes at once: a right on no tab, a right on two
// tabs and a field that is no right. The last two checks pin a caption that differs from its
// field: "GL Totals" sets GLBalances.
TEST(UserRights, SixTabsHoldEveryRightOnce)
{
    QStringList fields, captions;
    for (const RightTab &tab : userRightTabs()) {
        captions << tab.caption;
        for (const RightCheck &check : tab.rights)
            fields << check.field;
    }
    EXPECT_EQ(captions, (QStringList{"General", "AP", "AR", "GL", "Inventory", "Sales Analysis"}));
    QStringList sorted = fields, all = rightNames();
    sorted.sort();
    all.sort();
    EXPECT_EQ(sorted, all);
    EXPECT_EQ(userRightTabs()[3].rights[4].caption, "GL Totals");
    EXPECT_EQ(userRightTabs()[3].rights[4].field, "GLBalances");
}

TEST_P(SecurityTest, NewUserIsStoredHashedWithTheTabsRightsAndTheListMovesToIt)
{
    addUser("Zed", {"Security"});
    // Built while Zed is the only user, so Alice can get into this list only through the moveTo
    // that follows the save.
    SecurityModel list(context(), prompts);
    UserModel user(context(), prompts);
    EXPECT_EQ(user.caption(), "New User");
    EXPECT_FALSE(user.right("Security"));
    ASSERT_TRUE(user.setUserName("Alice"));
    EXPECT_EQ(user.caption(), "Alice");
    ASSERT_TRUE(user.setPassword("Secret1"));
    ASSERT_TRUE(user.setTabRights(3, true)); // GL
    // Cleared after the whole tab was set, so the stored row must show a tab-wide change with one
    // exception to it.
    ASSERT_TRUE(user.setRight("JVs", false));
    ASSERT_TRUE(user.ok());
    list.moveTo(user.userName());
    EXPECT_EQ(list.userNames(), (QStringList{"Alice", "Zed"}));
    EXPECT_EQ(list.currentUser(), "Alice");

    const auto alice = stored("Alice");
    ASSERT_TRUE(alice);
    // Checked through verifyPassword, since the column holds a hash and not the typed text.
    EXPECT_TRUE(verifyPassword("Secret1", alice->text(u"Password")));
    EXPECT_TRUE(alice->boolean(u"GLAccounts"));
    EXPECT_TRUE(alice->boolean(u"GLHistory"));
    EXPECT_FALSE(alice->boolean(u"JVs"));
    EXPECT_FALSE(alice->boolean(u"Security"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_P(SecurityTest, OkRefusesAnEmptyOrTakenName)
{
    addUser("Alice", {});
    struct Case
    {
        QString name;
        QString message;
    };
    // The prompts are cleared for each case, so the list compared at the end holds that case's
    // message and nothing older.
    for (const Case &c :
         {Case{"", "Field 'User Name' must have a value"}, Case{"Alice", "User already exists"}}) {
        prompts.shown.clear();
        UserModel user(context(), prompts);
        user.setPassword("x");
        // The result is not checked here, because the refusal under test comes from ok(). It also
        // puts the focus on the name, the field to correct.
        user.setUserName(c.name);
        EXPECT_FALSE(user.ok()) << c.name.toStdString();
        EXPECT_EQ(user.focus(), UserModel::Focus::Name);
        EXPECT_EQ(prompts.texts(), QStringList{c.message});
    }
    // Renaming a user onto another's name is refused the same way.
    addUser("Bob", {});
    prompts.shown.clear();
    UserModel bob(context(), prompts, "Bob");
    bob.setUserName("Alice");
    EXPECT_FALSE(bob.ok());
    EXPECT_EQ(prompts.texts(), QStringList{"User already exists"});
    // Drops the pending rename. The refused ok() has written nothing, so the row is still found
    // under Bob.
    bob.cancel();
    EXPECT_TRUE(stored("Bob"));
}

TEST_P(SecurityTest, EditingKeepsThePasswordUntilOneIsTypedAndMayRename)
{
    addUser("Alice", {"JVs"}, "Secret1");
    {
        UserModel user(context(), prompts, "Alice");
        EXPECT_EQ(user.caption(), "Alice");
        EXPECT_TRUE(user.right("JVs"));
        user.setUserName("Alicia");
        user.setRight("Security", true);
        ASSERT_TRUE(user.ok());
    }
    EXPECT_FALSE(stored("Alice"));
    const auto alicia = stored("Alicia");
    ASSERT_TRUE(alicia);
    EXPECT_TRUE(alicia->boolean(u"Security"));
    // The first edit changed the name and a right but never called setPassword, so the old
    // password must still verify.
    EXPECT_TRUE(verifyPassword("Secret1", alicia->text(u"Password")));
    {
        UserModel user(context(), prompts, "Alicia");
        // Calling setPassword is what marks the password as changed. The stored hash is then
        // replaced even though nothing else was edited.
        user.setPassword("");
        ASSERT_TRUE(user.ok());
    }
    EXPECT_TRUE(verifyPassword("", stored("Alicia")->text(u"Password")));
}

TEST_P(SecurityTest, ClosingWithChangesAsksAndANewUntouchedUserVanishes)
{
    {
        UserModel untouched(context(), prompts);
        EXPECT_TRUE(untouched.close());
        EXPECT_TRUE(prompts.shown.empty());
    }
    struct Case
    {
        Answer answer;
        bool closes;
        bool storedAfter;
    };
    // The order of the cases matters because they share the name Carol. Cancel and No leave no row
    // behind, so Yes comes last; placed earlier, its stored Carol would break the cases that
    // expect none.
    for (const Case &c :
         {Case{Answer::Cancel, false, false}, Case{Answer::No, true, false}, Case{Answer::Yes, true, true}}) {
        prompts.shown.clear();
        prompts.answers = {c.answer};
        UserModel user(context(), prompts);
        user.setUserName("Carol");
        EXPECT_EQ(user.close(), c.closes);
        EXPECT_EQ(prompts.texts(), QStringList{"Do you want to save changes?"});
        EXPECT_EQ(prompts.shown[0].icon, Icon::Warning);
        EXPECT_EQ(stored("Carol").has_value(), c.storedAfter);
    }
}

TEST_P(SecurityTest, AUserBeingEditedIsLockedForOtherEditorsAndForDelete)
{
    addUser("Alice", {"Security"});
    UserModel first(context(), prompts, "Alice");
    // The first change takes the record lock, and the lock is held until ok() stores the record.
    // Opening the dialog alone takes none, so the second editor can still be opened below.
    ASSERT_TRUE(first.setRight("JVs", true));

    UserModel second(context(), prompts, "Alice");
    // No declines the retry. The change is then refused and the second editor's own copy keeps its
    // old value.
    prompts.answers = {Answer::No};
    EXPECT_FALSE(second.setRight("GLBudget", true));
    EXPECT_FALSE(second.right("GLBudget"));

    SecurityModel list(context(), prompts);
    // Two answers are needed because remove() asks twice: Ok confirms the deletion, then No
    // declines to retry the lock. The prompts were not cleared before this, so the list below
    // starts with the second editor's refusal.
    prompts.answers = {Answer::Ok, Answer::No};
    EXPECT_FALSE(list.remove());
    EXPECT_EQ(prompts.texts(), (QStringList{kLocked, "Delete 'Alice'?", kLocked}));
    EXPECT_TRUE(stored("Alice"));

    // Once the first editor stored, the second is told the record changed and re-reads it.
    ASSERT_TRUE(first.ok());
    prompts.shown.clear();
    // The lock is free by now, but the second editor's copy is older than the stored row. This try
    // is spent on the re-read, which brings in JVs, and the same call succeeds the next time.
    EXPECT_FALSE(second.setRight("GLBudget", true));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains("has been changed or deleted since last retrieved"));
    EXPECT_TRUE(second.right("JVs"));
    EXPECT_TRUE(second.setRight("GLBudget", true));
    EXPECT_TRUE(second.ok());
    // Both rights must be there. Had the second editor saved its old copy, the first editor's JVs
    // would have been lost.
    EXPECT_TRUE(stored("Alice")->boolean(u"JVs"));
    EXPECT_TRUE(stored("Alice")->boolean(u"GLBudget"));
}

TEST_P(SecurityTest, DeletingAsksAndClosingNeedsASecurityUser)
{
    addUser("Alice", {"Security"});
    addUser("Bob", {"JVs"});
    SecurityModel list(context(), prompts);
    EXPECT_EQ(list.currentUser(), "Alice");
    // Cancel at the question leaves the list and its current user as they were.
    prompts.answers = {Answer::Cancel};
    EXPECT_FALSE(list.remove());
    EXPECT_EQ(list.userNames().size(), 2);

    prompts.answers = {Answer::Ok};
    EXPECT_TRUE(list.remove());
    EXPECT_EQ(list.userNames(), QStringList{"Bob"});
    EXPECT_EQ(list.currentUser(), "Bob");
    prompts.shown.clear();
    // Bob is now the only user and has just JVs, so closing would leave a company with users and
    // nobody allowed into Security.
    EXPECT_FALSE(list.canClose());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.startsWith("Exit not allowed yet..."));

    prompts.answers = {Answer::Ok};
    EXPECT_TRUE(list.remove());
    EXPECT_EQ(list.currentUser(), QString());
    EXPECT_EQ(list.editTarget(), QString()); // Edit on an empty list acts as New
    // With no users left there is nobody to lock out, so the same check now lets the window close.
    EXPECT_TRUE(list.canClose());
}

// Supplies the backend parameter. The TEST_P bodies above do not run without an instantiation.
KOR_SHELL_ON_BOTH_BACKENDS(SecurityTest);

} // namespace
