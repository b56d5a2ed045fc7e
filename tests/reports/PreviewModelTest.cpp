// The preview's behaviour without widgets: paging as pages arrive, zoom,
// the window size rule, the print dialog's presets and the copy decision.
#include "ReportFixtures.h"

#include "reports/engine/PreviewModel.h"

#include <gtest/gtest.h>

namespace kor::test {
namespace {

std::unique_ptr<ReportPages> AccountPages(int rows)
{
    return Pages(AccountListReport(ShortPage()), SampleAccounts(rows)); // 9 rows on page 1, 11 after
}

struct Buttons
{
    bool first, previous, next, last;
    bool operator==(const Buttons &) const = default;
};

Buttons Enabled(const PreviewModel &m)
{
    return {m.CanFirst(), m.CanPrevious(), m.CanNext(), m.CanLast()};
}

TEST(PreviewModel, IndicatorReadsPageOneOfOneUntilPagesArriveThenCountsLive)
{
    PreviewModel model(AccountPages(60), QStringLiteral("Kor General Ledger"));
    EXPECT_EQ(model.Caption(), QStringLiteral("Kor General Ledger Reports"));
    model.Show();
    EXPECT_EQ(model.PageIndicator(), QStringLiteral("Page 1 of 1"));
    EXPECT_FALSE(model.HasCurrentPage());
    EXPECT_EQ(Enabled(model), (Buttons{false, false, false, false}));

    model.Pages()->LayOutMore(1);
    EXPECT_EQ(model.PageIndicator(), QStringLiteral("Page 1 of 1"));
    ASSERT_TRUE(model.HasCurrentPage());
    model.Pages()->LayOutMore(2);
    EXPECT_EQ(model.PageIndicator(), QStringLiteral("Page 1 of 3"));
    EXPECT_EQ(Enabled(model), (Buttons{false, false, true, true}));

    int changes = 0;
    QObject::connect(&model, &PreviewModel::Changed, [&] { ++changes; });
    while (model.LayOutSlice(5)) {
    }
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(model.IsComplete());
    EXPECT_EQ(model.PageIndicator(), QStringLiteral("Page 1 of 6"));
}

TEST(PreviewModel, NavigationStaysWithinThePages)
{
    PreviewModel model(AccountPages(60), QStringLiteral("T"));
    model.Pages()->LayOutAll();
    model.Show();
    struct Step
    {
        void (PreviewModel::*command)();
        int page;
        Buttons buttons;
    };
    const Step steps[] = {
        {&PreviewModel::Previous, 1, {false, false, true, true}},
        {&PreviewModel::Next, 2, {true, true, true, true}},
        {&PreviewModel::Last, 6, {true, true, false, false}},
        {&PreviewModel::Next, 6, {true, true, false, false}},
        {&PreviewModel::Previous, 5, {true, true, true, true}},
        {&PreviewModel::First, 1, {false, false, true, true}},
    };
    for (const Step &step : steps) {
        (model.*step.command)();
        EXPECT_EQ(model.CurrentPage(), step.page);
        EXPECT_EQ(model.PageIndicator(), QStringLiteral("Page %1 of 6").arg(step.page));
        EXPECT_EQ(Enabled(model), step.buttons) << step.page;
    }
    EXPECT_EQ(model.CurrentPageData().number, 1);
}

TEST(PreviewModel, ZoomStaysBetween20And200InStepsOf10AndShowResetsIt)
{
    PreviewModel model(AccountPages(1), QStringLiteral("T"));
    for (auto [asked, shown] : {std::pair{150, 150}, {5, 20}, {500, 200}, {134, 130}, {135, 140}, {20, 20}}) {
        model.SetZoom(asked);
        EXPECT_EQ(model.Zoom(), shown) << asked;
    }
    model.Show();
    EXPECT_EQ(model.Zoom(), 100);
}

TEST(PreviewModel, ReleaseFreesTheReport)
{
    PreviewModel model(AccountPages(30), QStringLiteral("T"));
    model.Pages()->LayOutMore(1);
    model.Release();
    EXPECT_TRUE(model.IsReleased());
    EXPECT_FALSE(model.HasCurrentPage());
    EXPECT_FALSE(model.LayOutSlice(5));
}

TEST(PreviewModel, WindowIsFixedSizeOnTallScreensAndFillsTheWorkAreaOnShortOnes)
{
    using P = PreviewModel::Placement;
    EXPECT_EQ(PreviewModel::WindowPlacement(QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 770)),
              (P{QSize(827, 630), std::nullopt}));
    EXPECT_EQ(PreviewModel::WindowPlacement(QRect(0, 0, 1024, 601), QRect(0, 0, 1024, 571)),
              (P{QSize(827, 630), std::nullopt}));
    EXPECT_EQ(PreviewModel::WindowPlacement(QRect(0, 0, 800, 600), QRect(0, 20, 780, 550)),
              (P{QSize(800, 550), QPoint(0, 20)}));
}

TEST(PrintPlan, DialogStartsWithTheWholeReportAndCollatesFromTwoPages)
{
    for (auto [pages, collate] : {std::pair{0, false}, {1, false}, {2, true}, {17, true}}) {
        const PrintDialogSetup setup = InitialPrintSetup(pages);
        EXPECT_EQ(setup.fromPage, 1);
        EXPECT_EQ(setup.minPage, 1);
        EXPECT_EQ(setup.toPage, std::max(pages, 1));
        EXPECT_EQ(setup.maxPage, std::max(pages, 1));
        EXPECT_EQ(setup.copies, 1);
        EXPECT_EQ(setup.collate, collate) << pages;
        EXPECT_FALSE(setup.printToFile);
    }
}

TEST(PrintPlan, CopiesBecomeJobsOnlyWhenCollatedOrThePrinterFallsShort)
{
    struct Case
    {
        int copies;
        bool collate;
        int printerCopies;
        PrintJobs expected;
    };
    const Case cases[] = {
        {3, false, 3, {1, 3}},                        // the driver makes the copies of one job
        {3, true, 3, {3, 1}},                         // collated: one job per copy, printer count 1
        {3, true, 1, {3, 1}},  {3, false, 1, {3, 1}}, // the printer cannot make copies
        {3, false, 2, {3, 1}},                        // it would make too few: never 6 sheets
        {1, true, 1, {1, 1}},                         // collation means nothing for one copy
        {1, false, 1, {1, 1}}, {0, false, 1, {1, 1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlanPrintJobs(c.copies, c.collate, c.printerCopies), c.expected)
            << c.copies << " copies, collate " << c.collate << ", printer makes " << c.printerCopies;
}

} // namespace
} // namespace kor::test
