// The budget and year-end windows on real widgets (offscreen): the list
// opens its entry dialog, boxes and sliders follow the model, and the
// Year-End dialog runs and closes with OK. KOR_SHOTS=DIR saves pictures.
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "ledger/ui/BudgetAccountDialog.h"
#include "ledger/ui/BudgetListWindow.h"
#include "ledger/ui/YearEndDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTest>

namespace kor::test {
namespace {

class NoPrinter final : public PrintingSystem
{
public:
    std::optional<QString> currentPrinterName() override { return QString(); }
};

void Shoot(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("KOR_SHOTS");
    if (!dir.isEmpty()) window->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

class BudgetWindows : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        if (!db) return;
        for (const auto &[id, number, name, type, retained] :
             {std::tuple{1, "1006", "Bank", 1, false}, std::tuple{2, "4000", "Sales", 3, false},
              std::tuple{3, "3110", "Retained Earnings", 5, true}})
            db->insert(make(u"GLAccnt", {{"GLAccountID", id},
                                         {"GLAccount", number},
                                         {"AccountName", name},
                                         {"AccountType", type},
                                         {"RetainedEarnings", retained}}));
        Record budget = make(u"GLBudget", {{"GLAccountID", 2}, {"GLYear", 2008}, {"ActualBudget", "B"}});
        for (int p = 1; p <= 12; ++p)
            budget.setValue(QStringLiteral("Amount%1").arg(p), -(1000 + 100 * p) * 10000LL);
        db->insert(budget);
        context.database.reset(db.get()); // borrowed
    }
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
    AreaEnvironment env{context, false, prompts, windows, nullptr};
    auto *list = new BudgetListWindow(env, areas, printing);
    list->showList(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    EXPECT_EQ(list->windowTitle(), QStringLiteral("GL Budget"));
    auto *grid = list->findChild<QTableView *>();
    EXPECT_EQ(grid->currentIndex().row(), 2); // Sales, after Bank and Retained Earnings
    Shoot(list, QStringLiteral("gl_budget"));

    QTest::keyClick(grid, Qt::Key_Return);
    auto *dialog = list->findChild<BudgetAccountDialog *>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("2008 Budget: Sales"));
    EXPECT_EQ(dialog->model().scale(), Money::fromWhole(4000)); // largest credit 2,200: T 3,300
    const auto sliders = dialog->findChildren<QSlider *>();
    ASSERT_EQ(sliders.size(), 13);
    EXPECT_EQ(sliders[1]->value(), 2750); // 1,100 of 4,000
    sliders[1]->setSliderDown(true);
    sliders[1]->setSliderPosition(5000);
    sliders[1]->setSliderDown(false);
    EXPECT_EQ(dialog->model().amount(1), Money::fromWhole(-2000));
    const auto boxes = dialog->findChildren<QLineEdit *>();
    bool shown = false;
    for (QLineEdit *box : boxes)
        shown = shown || box->text() == QLatin1String("2,000.00CR");
    EXPECT_TRUE(shown);
    Shoot(dialog, QStringLiteral("budget_for_account"));
    dialog->accept();
    QApplication::processEvents();
    EXPECT_EQ(db->locate(u"GLBudget", {"GLAccountID"}, {2})->units(u"Amount1"), -2000 * 10000LL);
    EXPECT_EQ(list->model().rowAt(2).amounts[1], Money::fromWhole(-2000)); // the list re-read
    delete list;
}

TEST_P(BudgetWindows, YearEndDialogRunsAndEndsWithOk)
{
    db->insert(
        make(u"GLActual",
             {{"GLAccountID", 1}, {"GLYear", 2008}, {"ActualBudget", "A"}, {"Amount1", 500 * 10000LL}}));
    YearEndDialog dialog(*db, prompts, 2008);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Year-End"));
    Shoot(&dialog, QStringLiteral("year_end"));
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(db->recordCount(u"GLActual", QStringLiteral("GLYear = 2009")), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, BudgetWindows, ::testing::Values(::kor::Backend::SQLite),
                         ::kor::test::backendName);

} // namespace
} // namespace kor::test
