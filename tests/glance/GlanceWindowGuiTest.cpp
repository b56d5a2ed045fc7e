// The Company at a Glance window on real widgets (offscreen): four charts,
// the year chooser, a click running the area command behind a figure with
// its argument, showing itself when the company asks for it, and a picture
// of the page.
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "glance/GlanceSettings.h"
#include "glance/ui/GlanceWindow.h"
#include "glance/ui/GlanceWindows.h"
#include "widgets/QtPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QtCharts/QChartView>

namespace kor::test {
namespace {

// Opens the real Company at a Glance window over a two-year ledger small enough to check by hand.
// SetUp fills the ledger, moves the database into the company context and registers recording
// commands beside the glance ones. A test runs an area command, fetches the window from the
// registry and compares its charts, model and recorded commands with the ledger. Prompts are
// scripted, so an unexpected message shows up in prompts.shown.
class GlanceWindowGui : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        if (!db) return;
        db->insert(make(u"Company", {{"CompanyNo", 1}, {"CompanyName", "Glance"}, {"FiscalYear", 2026}}));
        db->insert(
            make(u"GLAccnt",
                 {{"GLAccountID", 1}, {"GLAccount", "1000"}, {"AccountName", "Cash"}, {"AccountType", 1}}));
        db->insert(
            make(u"GLAccnt",
                 {{"GLAccountID", 2}, {"GLAccount", "4000"}, {"AccountName", "Sales"}, {"AccountType", 3}}));
        db->insert(
            make(u"GLAccnt",
                 {{"GLAccountID", 3}, {"GLAccount", "5000"}, {"AccountName", "Rent"}, {"AccountType", 4}}));
        db->insert(make(u"Bank", {{"BankID", 1}, {"BankName", "Main"}, {"BankGLAccountID", 1}}));
        // Amounts are given by period in whole units and stored times 10000, as the columns keep
        // four decimals in an integer: 900 becomes 9000000. Credits are negative, so sales of 1500
        // go in as -1500.
        auto actual = [&](int account, int year, std::initializer_list<std::pair<int, qint64>> amounts) {
            Record r = make(u"GLActual", {{"GLAccountID", account}, {"GLYear", year}, {"ActualBudget", "A"}});
            for (const auto &[p, whole] : amounts)
                r.setValue(QStringLiteral("Amount%1").arg(p), whole * 10000);
            db->insert(r);
        };
        actual(1, 2026, {{1, 900}, {2, 400}, {5, -200}});
        actual(2, 2026, {{1, -1500}, {2, -800}, {6, -300}});
        actual(3, 2026, {{1, 600}, {2, 400}, {5, 200}, {6, 300}});
        actual(2, 2025, {{1, -1000}, {7, -400}});
        // From here until TearDown the context owns the database and db is null, so tests must go
        // through context.database.
        context.database = std::move(db);
        context.company = context.database->first({.table = "Company"});
        // Recorders take the place of the history and totals windows, so a test sees which command
        // ran and with what argument.
        areas.add("GL/History", [this](AreaEnvironment &env) { opened << "GL/History" << env.argument; });
        areas.add("GL/Totals", [this](AreaEnvironment &env) { opened << "GL/Totals" << env.argument; });
        registerGlanceWindows(areas);
    }
    void TearDown() override
    {
        // A copy of the list is walked, so a window leaving the registry during its destruction
        // cannot upset the loop. This comes first, while the context still holds the database.
        for (ShellWindow *w : std::vector<ShellWindow *>(windows.windows()))
            w->destroyWindow();
        db = std::move(context.database);
        CompanyFixture::TearDown();
    }
    AreaEnvironment environment()
    {
        return AreaEnvironment{context, false, prompts, windows, printing, nullptr};
    }
    GlanceWindow *window() { return dynamic_cast<GlanceWindow *>(windows.find(QStringLiteral("frmGlance"))); }

    CompanyContext context;
    ScriptedPrompts prompts;
    QtPrintingSystem printing;
    WindowRegistry windows;
    AreaCommands areas;
    // Command name and argument in turn, two entries for each figure opened.
    QVariantList opened;
};

TEST_P(GlanceWindowGui, ShowsFourChartsAndOpensTheFigureBehindAClick)
{
    AreaEnvironment env = environment();
    (*areas.find("GL/Glance"))(env);
    GlanceWindow *w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Company at a Glance");
    const QList<QChartView *> charts = w->findChildren<QChartView *>();
    ASSERT_EQ(charts.size(), 4);
    auto *years = w->findChild<QComboBox *>("cboYear");
    ASSERT_NE(years, nullptr);
    EXPECT_EQ(years->count(), 2);
    EXPECT_EQ(years->currentText(), "2026");

    // The page as a picture: drawn, not blank.
    w->resize(1100, 780);
    const QImage shot = w->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(1100, 780));
    QSet<QRgb> colours;
    // Every seventh pixel both ways is sample enough: an empty page would show a colour or two,
    // far below the limit.
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 20);
    if (const QByteArray dir = qgetenv("KOR_SNAPSHOTS"); !dir.isEmpty())
        shot.save(QString::fromUtf8(dir) + QStringLiteral("/glance_window.png"));

    // The pointer on the cash line's point of period 5, then a click there.
    QChartView *cash = w->findChild<QChartView *>("chartcash");
    ASSERT_NE(cash, nullptr);
    QAbstractSeries *line = cash->chart()->series().value(0);
    ASSERT_NE(line, nullptr);
    // Periods count from zero on the axis, so period 5 is x = 4. Its cash balance is the running
    // sum 900 + 400 - 200 = 1100, which the tooltip must show. The view then turns the chart's
    // position into viewport pixels for the mouse.
    const QPoint point = cash->mapFromScene(
        cash->chart()->mapToPosition(QPointF(4, w->model().figures().cash[0].balance[4].toDouble()), line));
    QTest::mouseMove(cash->viewport(), point);
    QCoreApplication::processEvents();
    EXPECT_EQ(QToolTip::text(), "Main, 5/2026: 1,100.00");
    QTest::mouseClick(cash->viewport(), Qt::LeftButton, {}, point);
    // This figure is opened by a direct call, without the pointer. Its argument carries the year
    // and the account type but no period.
    w->open(ChartKind::Income, 0, 1);
    EXPECT_EQ(opened,
              (QVariantList{"GL/History", QVariantMap{{"GLAccountID", 1}, {"GLYear", 2026}, {"GLPeriod", 5}},
                            "GL/Totals", QVariantMap{{"GLYear", 2026}, {"AccountType", 3}}}));

    w->showYear(2025);
    EXPECT_EQ(years->currentText(), "2025");
    // Sales of 2025 period 7 are stored as -400; revenue is shown positive, so index 6 holds 400.
    EXPECT_EQ(w->model().figures().revenue[6], Money::fromWhole(400));
    // Still four: a change of year must not add new chart views to the old ones.
    EXPECT_EQ(w->findChildren<QChartView *>().size(), 4);
    EXPECT_TRUE(prompts.shown.empty());
}

// Without a bank the cash chart follows the Asset accounts marked in the
// window's Cash Accounts dialog; with one the dialog is not offered.
TEST_P(GlanceWindowGui, CashAccountsAreMarkedInTheWindow)
{
    AreaEnvironment env = environment();
    (*areas.find("GL/Glance"))(env);
    QAction *cashAccounts = nullptr;
    for (QAction *a : window()->findChildren<QAction *>())
        if (a->text() == QLatin1String("&Cash Accounts...")) cashAccounts = a;
    ASSERT_NE(cashAccounts, nullptr);
    // The Bank row from SetUp already supplies the cash line, so there is nothing to mark.
    EXPECT_FALSE(cashAccounts->isEnabled());

    context.database->execute("DELETE FROM Bank");
    window()->refresh();
    ASSERT_TRUE(cashAccounts->isEnabled());
    QStringList listed;
    // The trigger below returns only when the modal dialog closes, so the work inside the dialog
    // is queued beforehand and runs from its event loop. A failed ASSERT in here leaves the
    // lambda, not the test.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *list = dialog->findChild<QListWidget *>();
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        list->item(0)->setCheckState(Qt::Checked);
        if (const QByteArray dir = qgetenv("KOR_SNAPSHOTS"); !dir.isEmpty())
            dialog->grab().save(QString::fromUtf8(dir) + QStringLiteral("/glance_cash_accounts.png"));
        dialog->accept();
    });
    cashAccounts->trigger();
    EXPECT_EQ(listed, QStringList{"1000  Cash"}); // Asset accounts only
    EXPECT_EQ(readCashAccounts(*context.database), std::vector<int>{1});
    // The figures follow the marked account without another refresh, and the line now bears the
    // account's name instead of the bank's.
    ASSERT_EQ(window()->model().figures().cash.size(), 1u);
    EXPECT_EQ(window()->model().figures().cash[0].label, "Cash");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_P(GlanceWindowGui, ShowsItselfWhenTheCompanyAsksAndTheUserMay)
{
    AreaEnvironment env = environment();
    for (const AreaCommand &c : areas.companyOpened)
        c(env);
    EXPECT_EQ(window(), nullptr);
    // The first round ran with nothing stored and opened no window. The same commands now find the
    // setting on, so they must read it when they run, not when they are registered.
    storeShowAtOpening(*context.database, true);
    for (const AreaCommand &c : areas.companyOpened)
        c(env);
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(prompts.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Local, GlanceWindowGui, ::testing::Values(Backend::SQLite), backendName);

} // namespace
} // namespace kor::test
