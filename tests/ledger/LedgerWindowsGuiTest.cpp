// The GL Totals and GL History windows on real widgets (offscreen), opened
// through their area commands as the menu and the accounts window open them:
// captions, the account a window opens on, the history of a totals row.
#include "LedgerFixture.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "ledger/ui/GLHistoryWindow.h"
#include "ledger/ui/GLTotalsWindow.h"
#include "ledger/ui/LedgerFilterDialogs.h"
#include "ledger/ui/LedgerWindows.h"
#include "widgets/QtPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace kor::test {
namespace {

class LedgerWindowsGui : public LedgerFixture
{
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        if (!db) return;
        context.database = std::move(db);
        registerLedgerWindows(areas);
    }
    void TearDown() override
    {
        for (ShellWindow *w : std::vector<ShellWindow *>(windows.windows()))
            w->destroyWindow();
        db = std::move(context.database);
        LedgerFixture::TearDown();
    }
    template <class W> W *Run(const QString &command, QVariant argument = {})
    {
        AreaEnvironment env{context, false, prompts, windows, printing, nullptr};
        env.argument = argument;
        (*areas.find(command))(env);
        return dynamic_cast<W *>(windows.find(command == QLatin1String("GL/Totals")
                                                  ? QStringLiteral("frmGLBalances")
                                                  : QStringLiteral("frmGLHistory")));
    }
    CompanyContext context;
    ScriptedPrompts prompts;
    QtPrintingSystem printing;
    WindowRegistry windows;
    AreaCommands areas;
};

TEST_P(LedgerWindowsGui, TotalsOpensOnTheAccountAndShowsItsHistory)
{
    auto *totals = Run<GLTotalsWindow>(QStringLiteral("GL/Totals"), 3);
    ASSERT_NE(totals, nullptr);
    totals->resize(1000, 300);
    EXPECT_TRUE(totals->isVisible());
    const QModelIndex current = totals->grid()->currentIndex();
    EXPECT_EQ(current.sibling(current.row(), 0).data().toString(), QStringLiteral("5100"));
    saveSnapshot(totals, "gl_totals");

    // History of the Rent row of 2005, as Enter in the grid asks for it.
    QMetaObject::invokeMethod(totals->grid(), [&] {
        for (QAction *a : totals->grid()->actions())
            if (QString(a->text()).remove(u'&') == QLatin1String("History")) a->trigger();
    });
    auto *history = dynamic_cast<GLHistoryWindow *>(windows.find(QStringLiteral("frmGLHistory")));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->windowTitle(), QStringLiteral("GL History (Filtered)"));
    EXPECT_EQ(history->model().rowCount(), 1);
    EXPECT_EQ(history->model().filter().year, 2005);
    history->resize(900, 300);
    saveSnapshot(history, "gl_history_account");

    // View > JV hands the row's JV to the journal area, which opens its window.
    QVariant opened;
    areas.add(QStringLiteral("GL/JV"), [&opened](AreaEnvironment &env) { opened = env.argument; });
    history->grid()->setCurrentIndex(history->model().index(0, 0));
    for (QAction *a : history->grid()->actions())
        if (QString(a->text()).remove(u'&') == QLatin1String("JV")) a->trigger();
    EXPECT_EQ(opened, history->model().jvToOpen(0, false).value_or(-1));
    EXPECT_TRUE(opened.isValid());

    Run<GLHistoryWindow>(QStringLiteral("GL/History"));
    EXPECT_EQ(history->windowTitle(), QStringLiteral("GL History"));
    EXPECT_EQ(history->model().rowCount(), 6);
    saveSnapshot(history, "gl_history_all");
    EXPECT_TRUE(prompts.shown.empty());
}

// Company at a Glance opens the totals of a whole-company figure (a year,
// an account type) and the history of one account in one period.
TEST_P(LedgerWindowsGui, FiguresOpenTheirTotalsAndThePeriodsHistory)
{
    auto *totals =
        Run<GLTotalsWindow>(QStringLiteral("GL/Totals"), QVariantMap{{"GLYear", 2004}, {"AccountType", 3}});
    ASSERT_NE(totals, nullptr);
    EXPECT_EQ(totals->windowTitle(), QStringLiteral("GL Totals (Filtered)"));
    ASSERT_EQ(totals->model().rowCount(), 2);
    for (const GLTotalsRow &row : totals->model().rows())
        EXPECT_TRUE(row.AccountType == 3 && row.GLYear == 2004);
    // Opened from the menu again: unfiltered.
    Run<GLTotalsWindow>(QStringLiteral("GL/Totals"));
    EXPECT_EQ(totals->windowTitle(), QStringLiteral("GL Totals"));

    auto *history = Run<GLHistoryWindow>(QStringLiteral("GL/History"),
                                         QVariantMap{{"GLAccountID", 3}, {"GLYear", 2004}, {"GLPeriod", 12}});
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->model().filter().period, 12);
    EXPECT_EQ(history->model().rowCount(), 1);
    Run<GLHistoryWindow>(QStringLiteral("GL/History"),
                         QVariantMap{{"GLAccountID", 3}, {"GLYear", 2004}, {"GLPeriod", 11}});
    EXPECT_EQ(history->model().rowCount(), 0);
    EXPECT_TRUE(prompts.shown.empty());
}

// Every item of a right-click menu says what it does.
void expectLabelledMenu(const QWidget *grid)
{
    ASSERT_FALSE(grid->actions().isEmpty());
    for (const QAction *a : grid->actions())
        EXPECT_FALSE(a->text().isEmpty()) << "an unlabeled item in " << grid->metaObject()->className();
}

TEST_P(LedgerWindowsGui, FirstShowingShowsTheColumnsThatMatterAndLabelledMenus)
{
    Record company = make(u"Company", {{"DefaultPeriodPP", 2}, {"DefaultPeriodYYYY", 2005}});
    context.company = company;
    auto *totals = Run<GLTotalsWindow>(QStringLiteral("GL/Totals"));
    ASSERT_NE(totals, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(totals));
    // Up to the default period (2) from the opening balance on (the test
    // screen is 800 pixels wide).
    FixedColumnsTable *grid = totals->grid();
    const int period2 = GLTotalsModel::FixedColumns + 2;
    EXPECT_LE(grid->columnViewportPosition(period2) + grid->columnWidth(period2), grid->viewport()->width());
    expectLabelledMenu(grid);
    expectLabelledMenu(grid->fixedPart());
    saveSnapshot(totals, "gl_totals_first");

    auto *history = Run<GLHistoryWindow>(QStringLiteral("GL/History"));
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(history));
    const auto *rows = history->findChild<QTableView *>();
    const int amount = GLHistoryModel::AmountColumn;
    EXPECT_LE(rows->columnViewportPosition(amount) + rows->columnWidth(amount), rows->viewport()->width());
    expectLabelledMenu(rows);
    // Both open whole on the screen.
    for (const QWidget *w : {static_cast<QWidget *>(totals), static_cast<QWidget *>(history)})
        EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry()))
            << w->windowTitle().toStdString();
    saveSnapshot(history, "gl_history_first");
}

TEST_P(LedgerWindowsGui, FilterDialogsShowTheirModels)
{
    GLHistoryFilterModel historyModel(*context.database, prompts, 2005);
    historyModel.load(GLHistoryFilter::forAccount(3, QStringLiteral("5100"), 2004));
    GLHistoryFilterDialog history(historyModel, nullptr);
    history.prepare();
    history.show();
    saveSnapshot(&history, "gl_history_filter");

    GLTotalsFilterModel totalsModel(2005);
    totalsModel.setType(4);
    GLTotalsFilterDialog totals(totalsModel, prompts, nullptr);
    totals.prepare();
    totals.show();
    saveSnapshot(&totals, "gl_totals_filter");
}

// Shows every message as a modal window of its own, as the program's boxes
// are: the dialog under it loses the focus while it shows.
class BoxedPrompts final : public Prompts
{
public:
    explicit BoxedPrompts(ScriptedPrompts &inner) : m_inner(inner) {}
    void message(Icon icon, const QString &caption, const QString &text) override
    {
        QDialog box(QApplication::activeWindow());
        box.setModal(true);
        QTimer::singleShot(20, &box, &QDialog::accept);
        box.exec();
        m_inner.message(icon, caption, text);
    }
    Answer question(Icon icon, const QString &caption, const QString &text, Buttons buttons) override
    {
        return m_inner.question(icon, caption, text, buttons);
    }
    Answer question(Icon icon, const QString &caption, const QString &text, Buttons buttons,
                    Answer defaultAnswer) override
    {
        return m_inner.question(icon, caption, text, buttons, defaultAnswer);
    }

private:
    ScriptedPrompts &m_inner;
};

TEST_P(LedgerWindowsGui, AnUnknownAccountNumberInTheHistoryFilterIsReportedOnce)
{
    BoxedPrompts boxes(prompts);
    GLHistoryFilterModel model(*context.database, boxes, 2005);
    GLHistoryFilterDialog dialog(model, nullptr);
    dialog.prepare();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto *number = dialog.findChild<QLineEdit *>();
    ASSERT_TRUE(number->hasFocus());
    QTest::keyClicks(number, QStringLiteral("7777"));
    QTest::keyClick(number, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Account no. '7777' not found")});
    EXPECT_TRUE(dialog.isVisible());
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(number->hasFocus());
    QTest::keyClick(number, Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(prompts.shown.size(), 1u);
}

// The GUI suite runs on the embedded engine only: the windows add nothing
// the storage suites do not already cover on both.
INSTANTIATE_TEST_SUITE_P(Local, LedgerWindowsGui, ::testing::Values(Backend::SQLite), backendName);

} // namespace
} // namespace kor::test
