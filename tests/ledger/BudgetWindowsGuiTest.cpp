// The budget and year-end windows on real widgets (offscreen): the list
// opens its entry dialog, boxes and sliders follow the model, and the
// Year-End dialog runs and closes with OK. KOR_SNAPSHOTS=DIR saves pictures.
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "accounts/ui/AccountsWindows.h"
#include "accounts/ui/GLAccountsWindow.h"
#include "ledger/ui/BudgetAccountDialog.h"
#include "ledger/ui/BudgetListWindow.h"
#include "ledger/ui/YearEndDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTableView>
#include <QTest>

namespace kor::test {
namespace {

// Shows the budget list, its entry dialog, GL Accounts and the Year-End dialog as real widgets
// over three accounts and one 2008 budget that SetUp inserts. The list tests take the same path:
// open the list on Sales, wait until it is exposed, press Return so that the entry dialog appears
// as a child of the list, act on its controls, then check the models, the database or the prompts.
// The windows reach the fixture's context, prompts, registry and area commands, so each test
// deletes its list before the fixture is torn down.
class NoPrinter final : public PrintingSystem
{
public:
    std::optional<QString> currentPrinterName() override { return QString(); }
};

class BudgetWindows : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // Without a database there is nothing to fill. TearDown still runs after this return, and
        // releasing the empty pointer there does nothing.
        if (!db) return;
        // The ids are not in the order of the numbers: by number the accounts run 1006, 3110,
        // 4000, so Sales has GLAccountID 2 and also stands in row 2 of the list, counted from
        // zero.
        for (const auto &[id, number, name, type, retained] :
             {std::tuple{1, "1006", "Bank", 1, false}, std::tuple{2, "4000", "Sales", 3, false},
              std::tuple{3, "3110", "Retained Earnings", 5, true}})
            db->insert(make(u"GLAccnt", {{"GLAccountID", id},
                                         {"GLAccount", number},
                                         {"AccountName", name},
                                         {"AccountType", type},
                                         {"RetainedEarnings", retained}}));
        // Amounts are stored in units of 1/10,000 and credits are negative. Period p gets -(1000 +
        // 100 * p), so Period 1 holds -1,100 and Period 12 holds -2,200, the largest credit.
        Record budget = make(u"GLBudget", {{"GLAccountID", 2}, {"GLYear", 2008}, {"ActualBudget", "B"}});
        for (int p = 1; p <= 12; ++p)
            budget.setValue(QStringLiteral("Amount%1").arg(p), -(1000 + 100 * p) * 10000LL);
        db->insert(budget);
        context.database.reset(db.get()); // borrowed
    }
    // The context and db hold the same pointer, and both would delete it. The context has to let
    // go before the base class tears down, or the database would be destroyed twice.
    void TearDown() override
    {
        (void)context.database.release();
        CompanyFixture::TearDown();
    }
    ScriptedPrompts prompts;
    WindowRegistry windows;
    NoPrinter printing;
    CompanyContext context;
    AreaCommands areas;
};

TEST_P(BudgetWindows, BudgetListOpensTheEntryDialogWhoseBoxesFollowTheSliders)
{
    AreaEnvironment env{context, false, prompts, windows, printing, nullptr};
    auto *list = new BudgetListWindow(env, areas);
    list->showList(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    auto *grid = list->findChild<QTableView *>();
    EXPECT_EQ(grid->currentIndex().row(), 2); // Sales, after Bank and Retained Earnings
    saveSnapshot(list, QStringLiteral("gl_budget"));
    // Not below the screen, and scrolled sideways to the last period the
    // account number and name are still beside the figures.
    const QRect screen = list->screen()->availableGeometry();
    EXPECT_GE(list->frameGeometry().top(), screen.top());
    EXPECT_LE(list->frameGeometry().bottom(), screen.bottom());
    list->grid()->setFocus();
    // End makes the last column current, which forces the sideways scroll that the next checks
    // depend on.
    QTest::keyClick(list->grid(), Qt::Key_End);
    EXPECT_EQ(list->grid()->currentIndex().column(), BudgetListModel::ColumnCount - 1);
    // The fixed part is a table view of its own. It shows the columns up to the year and hides
    // those after it, which only the scrolling part displays.
    const QTableView *fixed = list->grid()->fixedPart();
    EXPECT_TRUE(fixed->isVisible());
    EXPECT_EQ(fixed->width(), list->grid()->fixedWidth());
    EXPECT_FALSE(fixed->isColumnHidden(0));
    EXPECT_TRUE(fixed->isColumnHidden(BudgetListModel::YearColumn + 1));
    // The current cell must begin right of the fixed columns, otherwise they would cover it
    // although the grid counts it as scrolled into view.
    EXPECT_GE(list->grid()->visualRect(list->grid()->currentIndex()).left(), list->grid()->fixedWidth());
    saveSnapshot(list, QStringLiteral("gl_budget_sideways"));

    QTest::keyClick(grid, Qt::Key_Return);
    auto *dialog = list->findChild<BudgetAccountDialog *>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("2008 Budget: Sales"));
    EXPECT_EQ(dialog->model().scale(), Money::fromWhole(4000)); // largest credit 2,200: T 3,300
    // A slider runs in ten-thousandths of the scale: 1,100 / 4,000 * 10,000 = 2750, and position
    // 5000 stands for 2,000. The sliders come in object tree order, so index 1 is Period 1 only
    // while the dialog keeps that order.
    const auto sliders = dialog->findChildren<QSlider *>();
    ASSERT_EQ(sliders.size(), 13);
    EXPECT_EQ(sliders[1]->value(), 2750); // 1,100 of 4,000
    // Down, move, up imitates a drag with the mouse, so the slider sends its pressed, moved and
    // released signals as it would for a user.
    sliders[1]->setSliderDown(true);
    sliders[1]->setSliderPosition(5000);
    sliders[1]->setSliderDown(false);
    EXPECT_EQ(dialog->model().amount(1), Money::fromWhole(-2000));
    const auto boxes = dialog->findChildren<QLineEdit *>();
    // The boxes are not told apart here; it is enough that one of them shows the new amount, with
    // the credit written as CR instead of a minus sign.
    bool shown = false;
    for (QLineEdit *box : boxes)
        shown = shown || box->text() == QLatin1String("2,000.00CR");
    EXPECT_TRUE(shown);
    saveSnapshot(dialog, QStringLiteral("budget_for_account"));
    // Accepting stores the budget. Pending events are then handled before the stored record and
    // the list's own copy of the amount are compared.
    dialog->accept();
    QApplication::processEvents();
    EXPECT_EQ(db->locate(u"GLBudget", {"GLAccountID"}, {2})->units(u"Amount1"), -2000 * 10000LL);
    EXPECT_EQ(list->model().rowAt(2).amounts[1], Money::fromWhole(-2000)); // the list re-read
    delete list;
}

// Alt+O presses OK without leaving the box being typed in: its text is
// checked as a click would check it, and a refusal stores nothing.
TEST_P(BudgetWindows, OkByItsKeyRefusesWhatTheBoxBeingTypedInRefuses)
{
    // The box is the object name of the line edit to type in, and the message is the whole text
    // expected, with \r between its lines.
    const struct
    {
        const char *name;
        const char *box;
        QString text, message;
    } cases[] = {
        {"a year of four digits", "edtGLYear", "2027", "Year invalid...\rEnter year as 2 digits"},
        {"an unknown account", "edtGLAccount", "9998",
         "Account no. '9998' not found...\rEnter a different account number or press Esc to undo"},
    };
    AreaEnvironment env{context, false, prompts, windows, printing, nullptr};
    auto *list = new BudgetListWindow(env, areas);
    list->showList(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the comparison below sees the messages of this case
        // alone.
        prompts.shown.clear();
        QTest::keyClick(list->findChild<QTableView *>(), Qt::Key_Return);
        // A QPointer turns null when its object is deleted. If the refused OK closed and destroyed
        // the dialog, the later ASSERT would report it instead of a dangling pointer being used.
        QPointer<BudgetAccountDialog> dialog = list->findChild<BudgetAccountDialog *>();
        ASSERT_TRUE(dialog);
        QTest::qWait(50); // the list settles first
        dialog->activateWindow();
        // Key shortcuts work only in the active window, so the test waits for activation before it
        // presses Alt+O.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isActiveWindow(); }));
        auto *period1 = dialog->findChild<QLineEdit *>("edtAmount1");
        auto *typed = dialog->findChild<QLineEdit *>(c.box);
        ASSERT_TRUE(period1 && typed);
        period1->setFocus();
        // This value marks a wrong save: if OK went through, Period 1 would no longer hold the
        // -1,100 that is checked below.
        period1->setText("-9999"); // a credit, as Sales takes it: nothing else refuses the save
        typed->setFocus();         // leaving Period 1 takes its amount
        ASSERT_TRUE(typed->hasFocus());
        typed->setText(c.text);
        QTest::keyClick(dialog, Qt::Key_O, Qt::AltModifier);
        QTest::qWait(300); // a mnemonic clicks its button after a short animation
        EXPECT_EQ(prompts.texts(), QStringList{c.message});
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        // Still one record, so the refused year or account did not add a second budget either.
        EXPECT_EQ(db->recordCount(u"GLBudget", {}), 1);
        EXPECT_EQ(db->locate(u"GLBudget", {"GLAccountID"}, {2})->units(u"Amount1"), -1100 * 10000LL);
        // The edit is given up before the dialog goes. The dialog must be deleted here, since
        // findChild in the next round could otherwise return this old one.
        dialog->model().cancel();
        delete dialog;
    }
    delete list;
}

TEST_P(BudgetWindows, TheAccountButtonOpensGLAccountsOnTheChosenAccount)
{
    // Fills the area commands with the accounts windows, which the button needs in order to open
    // one. It comes before the list is built on them.
    registerAccountsWindows(areas);
    AreaEnvironment env{context, false, prompts, windows, printing, nullptr};
    auto *list = new BudgetListWindow(env, areas);
    list->showList(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    QTest::keyClick(list->findChild<QTableView *>(), Qt::Key_Return); // Sales, the third account by number
    auto *dialog = list->findChild<BudgetAccountDialog *>();
    ASSERT_TRUE(dialog);
    QPushButton *browse = nullptr;
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == QLatin1String("...")) browse = b;
    ASSERT_TRUE(browse);
    browse->click();
    // The window is looked up by its registry name. The cast gives null both when nothing is
    // registered there and when it is a window of another type, so one ASSERT covers both.
    auto *accounts = dynamic_cast<GLAccountsWindow *>(windows.find(QStringLiteral("frmGLAccounts")));
    ASSERT_TRUE(accounts);
    ASSERT_TRUE(accounts->model().currentRecord());
    EXPECT_EQ(accounts->model().currentRecord()->text(u"GLAccount"), QStringLiteral("4000"));
    accounts->destroyWindow();
    delete list;
}

TEST_P(BudgetWindows, YearEndDialogRunsAndEndsWithOk)
{
    // Bank's 500.00 is the only actual of 2008. Closing that year is expected to leave two
    // GLActual records for 2009; the budget is in another table and does not count.
    db->insert(
        make(u"GLActual",
             {{"GLAccountID", 1}, {"GLYear", 2008}, {"ActualBudget", "A"}, {"Amount1", 500 * 10000LL}}));
    YearEndDialog dialog(*db, prompts, 2008);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    saveSnapshot(&dialog, QStringLiteral("year_end"));
    // The click does all the work before it returns, so the result and the new records can be
    // checked at once.
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(db->recordCount(u"GLActual", QStringLiteral("GLYear = 2009")), 2);
}

// These tests run on SQLite only, unlike the History tests, which go through KOR_ON_BOTH_BACKENDS.
INSTANTIATE_TEST_SUITE_P(Backends, BudgetWindows, ::testing::Values(::kor::Backend::SQLite),
                         ::kor::test::backendName);

} // namespace
} // namespace kor::test
