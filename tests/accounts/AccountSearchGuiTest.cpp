// The search dialogs' widgets: keys typed into the find boxes move the grid
// or are refused, the first key is typed on show, the check box decides.
#include "CompanyFixture.h"

#include "accounts/ui/AccountSearchDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace kor::test {
namespace {

class SearchDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        db = Database::createFolder(tmp.filePath("Company"));
        int id = 0;
        for (const auto &[no, name] : {std::pair{"1000", "Cash"},
                                       {"1200", "Bank - Domestic"},
                                       {"4000", "Sales"},
                                       {"5000", "Purchases"}})
            db->insert(CompanyFixture::make(
                u"GLAccnt",
                {{"GLAccountID", ++id}, {"GLAccount", no}, {"AccountName", name}, {"AccountType", 1}}));
        db->insert(CompanyFixture::make(
            u"GLAcSub1", {{"SubAccountID", 1}, {"SubAccount", "N"}, {"SubAccountName", "North"}}));
    }
    int selectedRow(QTableView *grid)
    {
        const auto rows = grid->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.front().row();
    }
    QTemporaryDir tmp;
    std::unique_ptr<Database> db;
};

TEST_F(SearchDialogs, TypingSearchesAndRefuses)
{
    GLAccountSearchDialog d(*db);
    d.SetOrder(AccountSearchOrder::Number);
    d.SetCurrentAccountID(0);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::keyClicks(d.numberBox(), "12");
    EXPECT_EQ(d.numberBox()->text(), "12");
    QTest::keyClicks(d.numberBox(), "9");
    EXPECT_EQ(d.numberBox()->text(), "12"); // refused with a beep
    EXPECT_EQ(selectedRow(d.grid()), 1);
    EXPECT_EQ(d.ChosenAccountNo(), "1200");
    QTest::keyClick(d.numberBox(), Qt::Key_Down);
    EXPECT_EQ(d.ChosenAccountNo(), "4000");

    d.nameBox()->setFocus();
    EXPECT_EQ(d.numberBox()->text(), ""); // entering one box empties the other
    QTest::keyClicks(d.nameBox(), "bANK");
    EXPECT_EQ(d.nameBox()->text(), "bANK");
    EXPECT_EQ(d.ChosenAccountID(), 2);
    d.hide();

    d.SetFirstKey(QChar('p'));
    d.SetOrder(AccountSearchOrder::Name);
    d.show();
    EXPECT_EQ(d.nameBox()->text(), "p");
    EXPECT_EQ(d.ChosenAccountNo(), "5000");
}

TEST_F(SearchDialogs, SubAccountCheckBoxMeansNoSubAccount)
{
    GLAccountSubSearchDialog d(*db);
    d.SetLevel(1);
    EXPECT_EQ(d.windowTitle(), "GL Subaccount 1");
    d.SetCurrentSubAccount(std::nullopt);
    d.SetFirstKey(QChar('N'));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.codeBox()->text(), "N");
    EXPECT_TRUE(d.usedBox()->isChecked());
    EXPECT_EQ(d.ChosenSubAccount(), 1);
    d.usedBox()->click();
    EXPECT_EQ(d.ChosenSubAccount(), std::nullopt);
    EXPECT_EQ(d.codeBox()->text(), "");
}

} // namespace
} // namespace kor::test
