// The search dialogs' widgets: keys typed into the find boxes move the grid
// or are refused, the first key is typed on show, the check box decides.
#include "CompanyFixture.h"

#include "accounts/ui/AccountSearchDialog.h"
#include "widgets/WindowPlacement.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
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
    d.setOrder(AccountSearchOrder::Number);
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

    d.setFirstKey(QChar('p'));
    d.setOrder(AccountSearchOrder::Name);
    d.show();
    EXPECT_EQ(d.nameBox()->text(), "p");
    EXPECT_EQ(d.ChosenAccountNo(), "5000");
}

TEST_F(SearchDialogs, SubAccountCheckBoxMeansNoSubAccount)
{
    GLAccountSubSearchDialog d(*db);
    d.setLevel(1);
    EXPECT_EQ(d.windowTitle(), "GL Subaccount 1");
    d.SetCurrentSubAccount(std::nullopt);
    d.setFirstKey(QChar('N'));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.codeBox()->text(), "N");
    EXPECT_TRUE(d.usedBox()->isChecked());
    EXPECT_EQ(d.ChosenSubAccount(), 1);
    d.usedBox()->click();
    EXPECT_EQ(d.ChosenSubAccount(), std::nullopt);
    EXPECT_EQ(d.codeBox()->text(), "");
}

// Placed below a grid cell at the foot of the screen, both dialogs move up
// until the whole window is on the screen, as they open from the JV grid.
TEST_F(SearchDialogs, PlacedBelowACellStayOnTheScreen)
{
    QWidget owner;
    owner.show();
    const QRect area = owner.screen()->availableGeometry();
    const QRect cell(area.right() - 40, area.bottom() - 30, 60, 20);
    GLAccountSearchDialog accounts(*db, &owner);
    accounts.setCaption("GL Account", true);
    GLAccountSubSearchDialog subs(*db, &owner);
    subs.setLevel(1);
    for (QDialog *d : std::initializer_list<QDialog *>{&accounts, &subs}) {
        SCOPED_TRACE(d->objectName().toStdString());
        if (d == &accounts)
            accounts.placeBelow(cell);
        else
            subs.placeBelow(cell);
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        EXPECT_TRUE(area.contains(d->frameGeometry()))
            << d->frameGeometry().x() << "," << d->frameGeometry().y() << " " << d->frameGeometry().width()
            << "x" << d->frameGeometry().height();
        d->hide();
    }
}

// Edit windows open centred over the window that opened them, the wizard
// centred on the screen; either way whole on the screen.
TEST_F(SearchDialogs, CentredOverTheOwnerOrTheScreen)
{
    QWidget owner;
    owner.setGeometry(300, 200, 600, 400);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const QRect screen = owner.screen()->availableGeometry();
    for (const QWidget *over :
         {static_cast<const QWidget *>(&owner), static_cast<const QWidget *>(nullptr)}) {
        QDialog dialog(&owner);
        dialog.resize(200, 100);
        centreOver(&dialog, over);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QPoint centre = over ? owner.frameGeometry().center() : screen.center();
        EXPECT_LE((dialog.frameGeometry().center() - centre).manhattanLength(), 2);
    }
    owner.move(screen.right() - 100, 0); // an owner at the screen's edge
    QDialog dialog(&owner);
    dialog.resize(200, 100);
    centreOver(&dialog, &owner);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
}

} // namespace
} // namespace kor::test
