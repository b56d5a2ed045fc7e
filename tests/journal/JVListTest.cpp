// The JV list and the posting dialog through their models: orders, filter,
// find, delete refusals, lazy pages, the conflicting-window refusal.
#include "BookBuilder.h"
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "journal/JVListModel.h"
#include "journal/JVPostModel.h"

namespace kor::test {
namespace {

// Checks the JV list and posting models without any widget, over JVs that each test writes itself.
// Rows are addressed by their place in the current order, so the expected numbers follow from the
// sort order as much as from the data. Scripted prompts supply the answers and keep the message
// texts, and each model gets a lock owner of its own, which lets one test play two users against
// each other.
class JVList : public CompanyFixture
{
protected:
    void addJV(int id, int year, int period, int number, const QString &source, const QString &type,
               bool posted)
    {
        // The qualifier is needed because this member hides the free function of the same name.
        // The two lines cancel out, so the JV is in balance, and 10'000 units are an amount of
        // 1.00. The date takes the period as its month, so period must be 1 to 12.
        test::addJV(*db,
                    {.id = id,
                     .year = year,
                     .period = period,
                     .number = number,
                     .source = source,
                     .transType = type,
                     .date = QDate(year, period, 1),
                     .description = QStringLiteral("JV %1").arg(number),
                     .amount = 10'000,
                     .posted = posted},
                    {{1, 10'000}, {2, -10'000}});
    }
    ScriptedPrompts prompts;
};

TEST_P(JVList, OrdersFilterAndFind)
{
    addJV(1, 2004, 3, 1005, "GL", "JV", false);
    addJV(2, 2004, 3, 1001, "AP", "Chq", false);
    addJV(3, 2004, 4, 1002, "AP", "Chq", true);
    addJV(4, 2003, 12, 1003, "AR", "Pmt", false);
    JVListModel list(*db, prompts, db->locks().newOwner());
    list.reload();
    auto numbers = [&] {
        QStringList n;
        for (int r = 0; r < list.rowCount(); ++r)
            n << list.data(list.index(r, JVListModel::NumberColumn)).toString();
        return n.join(u',');
    };
    // The list starts with the latest period first, and the year counts before the period: 12/2003
    // comes after 3/2004. Ascending order below is the exact reverse, also within one period.
    EXPECT_EQ(numbers(), "1002,1005,1001,1003");
    EXPECT_EQ(list.data(list.index(0, JVListModel::PeriodColumn)).toString(), "4/2004");
    EXPECT_EQ(list.data(list.index(0, JVListModel::SourceColumn)).toString(), "AP Chq");
    EXPECT_EQ(list.data(list.index(0, JVListModel::DateColumn)).toString(), "01 Apr 04");
    EXPECT_EQ(list.data(list.index(0, JVListModel::AmountColumn)).toString(), "1.00");
    EXPECT_EQ(list.data(list.index(0, JVListModel::PostedColumn)).toString(), "Yes");
    list.setOrder(JVListModel::Order::PeriodAscending);
    EXPECT_EQ(numbers(), "1003,1001,1005,1002");
    list.setOrder(JVListModel::Order::Number);
    EXPECT_EQ(numbers(), "1001,1002,1003,1005");

    // Both conditions must hold: 1002 is an AP cheque too, but it is posted, so 1001 alone
    // remains.
    JVFilter f;
    f.source = JVFilter::Source::APCheques;
    f.posted = JVFilter::Posted::No;
    list.setFilter(f);
    EXPECT_EQ(numbers(), "1001");
    EXPECT_EQ(list.caption(), "Journal Vouchers (Filtered)");
    list.setFilter({});
    EXPECT_EQ(list.caption(), "Journal Vouchers");

    // The rows are now 1002, 1005, 1001, 1003, and the row numbers expected from find count in
    // this order.
    list.setOrder(JVListModel::Order::PeriodDescending);
    EXPECT_EQ(list.find("1005", "03/2004").row, 1);
    EXPECT_EQ(list.find("", "03/2004").row, 1); // the first of the period in this order
    EXPECT_EQ(list.find("1001", "").row, 2);
    // An untouched period mask counts as no period. With no number either there is nothing to look
    // for, so the result is -1 without a message.
    EXPECT_EQ(list.find("", "  /    ").row, -1);
    EXPECT_TRUE(prompts.shown.empty());
    // A real miss does give a message, worded by what was asked for. JV 1005 exists, but in period
    // 3, so number and period must match together.
    const struct
    {
        QString number, period, message;
    } misses[] = {{"1005", "04/2004", "JV '1005' not found in period '04/2004'"},
                  {"77", "", "JV '77' not found"},
                  {"", "05/2004", "No JVs found in period '05/2004'"}};
    for (const auto &m : misses) {
        EXPECT_EQ(list.find(m.number, m.period).row, -1);
        EXPECT_EQ(prompts.texts().back(), m.message);
    }
}

TEST_P(JVList, DeleteRefusalsAndDelete)
{
    addJV(1, 2004, 3, 1005, "GL", "JV", true);
    addJV(2, 2004, 2, 1001, "AR", "Inv", false);
    addJV(3, 2004, 1, 1002, "GL", "JV", false);
    JVListModel list(*db, prompts, db->locks().newOwner());
    list.reload();
    // The third answer is the Cancel that keeps JV 1002, the fourth the Ok that deletes it. By
    // descending period the rows are 1005, 1001 and 1002.
    prompts.answers = {Answer::Ok, Answer::Ok, Answer::Cancel, Answer::Ok};
    EXPECT_FALSE(list.deleteJV(0));
    EXPECT_EQ(prompts.texts().at(0), "Delete JV '1005'?");
    EXPECT_EQ(prompts.texts().at(1),
              "Unable to delete JV '1005'...\rIt has already been posted.\r(Posted JVs can be "
              "unposted from the \"Edit\" screen).");
    EXPECT_FALSE(list.deleteJV(1));
    EXPECT_EQ(prompts.texts().back(), "Unable to delete JV '1001'...\rIts source is not GL");
    EXPECT_FALSE(list.deleteJV(2)); // Cancel
    EXPECT_TRUE(list.deleteJV(2));
    EXPECT_FALSE(db->findByKey(u"JV", {3}));
    // The detail lines must go with their JV, or they would be left without an owner.
    EXPECT_EQ(db->recordCount(u"JVDet", "JVID = 3"), 0);
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(JVListModel::copyRefusal(list.jvAt(1)), "Unable to copy JV '1001'...\rIts source is not GL");
}

TEST_P(JVList, ReadsInPagesAndMovesToADeepJV)
{
    db->execute("DELETE FROM JV");
    {
        // One transaction spares a separate commit for each of the many inserts.
        Database::Transaction tx(*db);
        for (int i = 0; i < 3 * JVListModel::PageSize + 7; ++i)
            test::addJV(*db, {.id = i,
                              .period = 1 + i % 12,
                              .number = 2000 + i,
                              .date = QDate(2004, 1, 1),
                              .description = "x",
                              .posted = false});
        tx.commit();
    }
    JVListModel list(*db, prompts, db->locks().newOwner());
    // Setting the order also reads the list, so no reload is called. Numbers rise with the ids
    // from 0, which makes the row of a JV equal to its id.
    list.setOrder(JVListModel::Order::Number);
    EXPECT_EQ(list.rowCount(), JVListModel::PageSize); // one page, not the table
    // This JV lies on the fourth page, the last but one of all rows, so the model has to get past
    // the single page it has read.
    const int row = list.rowOf(3 * JVListModel::PageSize + 5);
    EXPECT_EQ(row, 3 * JVListModel::PageSize + 5);
    EXPECT_EQ(list.rowOf(99999), -1);
}

// Plays an open JV form: the registry needs its name and its shown state, and the close calls do
// nothing, so it stays until the test removes it.
class ShellWindowStub final : public ShellWindow
{
public:
    QString windowName() const override { return QStringLiteral("frmJV"); }
    bool isShown() const override { return true; }
    void requestClose() override {}
    void destroyWindow() override {}
};

TEST_P(JVList, PostingDialog)
{
    addJV(1, 2004, 3, 1005, "GL", "JV", false);
    addJV(2, 2004, 2, 1001, "GL", "JV", false);
    WindowRegistry windows;
    ShellWindowStub jvWindow;
    windows.add(&jvWindow);
    JVPostModel refused(*db, prompts, windows, db->locks().newOwner());
    EXPECT_EQ(refused.countText(), "2 JV(s) to be posted");
    EXPECT_FALSE(refused.run());
    EXPECT_EQ(prompts.texts().back(),
              "A conflicting program is running...\rPlease close 'Journal Voucher' form");
    windows.remove(&jvWindow);

    // The JV table is locked by another user: Retry, then Cancel.
    auto other = openAgain();
    const LockOwnerId otherOwner = other->locks().newOwner();
    other->lockTable(u"JV", otherOwner);
    // Cleared so that the lock message is the first text, whatever the refusal above has shown.
    prompts.shown.clear();
    prompts.answers = {Answer::Retry, Answer::Cancel};
    JVPostModel locked(*db, prompts, windows, db->locks().newOwner());
    EXPECT_FALSE(locked.run());
    EXPECT_EQ(prompts.texts().at(0), JVPosting::lockJVsMessage());
    EXPECT_EQ(db->recordCount(u"JV", "Posted = true"), 0);
    // Without this release the posting below would meet the same lock.
    other->unlockTable(u"JV", otherOwner);

    std::vector<int> steps;
    JVPostModel post(*db, prompts, windows, db->locks().newOwner());
    // Progress is reported once per JV with the number done so far, so two JVs give 1 and 2.
    EXPECT_TRUE(post.run([&](int done, int) { steps.push_back(done); }));
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    EXPECT_EQ(post.result().posted, 2);
    // The count is taken afresh by a new model; with nothing left to post, run returns false.
    JVPostModel none(*db, prompts, windows, db->locks().newOwner());
    EXPECT_EQ(none.count(), 0);
    EXPECT_FALSE(none.run());
}

KOR_ON_BOTH_BACKENDS(JVList);

} // namespace
} // namespace kor::test
