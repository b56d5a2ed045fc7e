// The preview's behaviour without widgets: paging as pages arrive, zoom,
// the window size rule, the print dialog's presets and the copy decision.
#include "ReportFixtures.h"

#include "reports/engine/PreviewModel.h"

#include <gtest/gtest.h>

namespace kor::test {
namespace {

// Sixty rows make six pages: 9 on the first, then 51 more at 11 a page, with 7 left for the last.
// The page numbers in the tests below depend on this.
std::unique_ptr<ReportPages> accountPages(int rows)
{
    return pagesOf(accountListReport(shortPage()), sampleAccounts(rows)); // 9 rows on page 1, 11 after
}

// The enabled state of the four paging buttons, compared as one value so that a failing test
// covers them together.
struct Buttons
{
    bool first, previous, next, last;
    bool operator==(const Buttons &) const = default;
};

Buttons enabled(const PreviewModel &m)
{
    return {m.canFirst(), m.canPrevious(), m.canNext(), m.canLast()};
}

TEST(PreviewModel, IndicatorReadsPageOneOfOneUntilPagesArriveThenCountsLive)
{
    // No page has been laid out yet, and still the indicator has to show a sensible text.
    PreviewModel model(accountPages(60), QStringLiteral("Kor General Ledger"));
    EXPECT_EQ(model.caption(), QStringLiteral("Kor General Ledger Reports"));
    model.show();
    EXPECT_EQ(model.pageIndicator(), QStringLiteral("Page 1 of 1"));
    EXPECT_FALSE(model.hasCurrentPage());
    EXPECT_EQ(enabled(model), (Buttons{false, false, false, false}));

    // One page is there, but with nothing to move to the indicator reads as before; what changes
    // is that there is a current page to draw.
    model.pagesOf()->layOutMore(1);
    EXPECT_EQ(model.pageIndicator(), QStringLiteral("Page 1 of 1"));
    ASSERT_TRUE(model.hasCurrentPage());
    // The argument counts additional pages, so one and two make three. The buttons follow the
    // pages laid out so far, not the final number.
    model.pagesOf()->layOutMore(2);
    EXPECT_EQ(model.pageIndicator(), QStringLiteral("Page 1 of 3"));
    EXPECT_EQ(enabled(model), (Buttons{false, false, true, true}));

    int changes = 0;
    QObject::connect(&model, &PreviewModel::notifyChanged, [&] { ++changes; });
    // layOutSlice returns true while work remains, so the empty body runs the layout to its end.
    while (model.layOutSlice(5)) {
    }
    // The number of signals depends on how the work falls into slices, so the test asks just for
    // at least one.
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(model.isComplete());
    EXPECT_EQ(model.pageIndicator(), QStringLiteral("Page 1 of 6"));
}

TEST(PreviewModel, NavigationStaysWithinThePages)
{
    PreviewModel model(accountPages(60), QStringLiteral("T"));
    // Laying out everything first fixes the count at six, so the button states depend on the
    // commands alone.
    model.pagesOf()->layOutAll();
    model.show();
    struct Step
    {
        void (PreviewModel::*command)();
        int page;
        Buttons buttons;
    };
    // The steps run on one model, each starting from the page the last one reached, so their order
    // matters. previous on page 1 and next on page 6 must leave the page unchanged.
    const Step steps[] = {
        {&PreviewModel::previous, 1, {false, false, true, true}},
        {&PreviewModel::next, 2, {true, true, true, true}},
        {&PreviewModel::last, 6, {true, true, false, false}},
        {&PreviewModel::next, 6, {true, true, false, false}},
        {&PreviewModel::previous, 5, {true, true, true, true}},
        {&PreviewModel::first, 1, {false, false, true, true}},
    };
    for (const Step &step : steps) {
        (model.*step.command)();
        EXPECT_EQ(model.currentPage(), step.page);
        EXPECT_EQ(model.pageIndicator(), QStringLiteral("Page %1 of 6").arg(step.page));
        EXPECT_EQ(enabled(model), step.buttons) << step.page;
    }
    EXPECT_EQ(model.currentPageData().number, 1);
}

TEST(PreviewModel, ZoomStaysBetween20And200InStepsOf10AndShowResetsIt)
{
    PreviewModel model(accountPages(1), QStringLiteral("T"));
    // Values are rounded to the nearest ten, with 135 going up to 140, and then held within the
    // limits: 5 gives 20 and 500 gives 200.
    for (auto [asked, shown] : {std::pair{150, 150}, {5, 20}, {500, 200}, {134, 130}, {135, 140}, {20, 20}}) {
        model.setZoom(asked);
        EXPECT_EQ(model.zoom(), shown) << asked;
    }
    // The zoom stands at 20 after the loop, so 100 can only come from show.
    model.show();
    EXPECT_EQ(model.zoom(), 100);
}

TEST(PreviewModel, ReleaseFreesTheReport)
{
    PreviewModel model(accountPages(30), QStringLiteral("T"));
    // Leaves the layout half done, so release is tested on a report that still has pages to come.
    model.pagesOf()->layOutMore(1);
    model.release();
    EXPECT_TRUE(model.isReleased());
    EXPECT_FALSE(model.hasCurrentPage());
    // A false result ends a loop that lays out slices, so one still running after release stops by
    // itself.
    EXPECT_FALSE(model.layOutSlice(5));
}

TEST(PreviewModel, WindowIsFixedSizeOnTallScreensAndFillsTheWorkAreaOnShortOnes)
{
    using P = PreviewModel::Placement;
    // The first rectangle is the screen, the second its work area. No position is given here,
    // which leaves the placement open.
    EXPECT_EQ(PreviewModel::windowPlacement(QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 770)),
              (P{QSize(827, 630), std::nullopt}));
    // A height of 601 still counts as tall; the next case, at 600, is the first short one.
    EXPECT_EQ(PreviewModel::windowPlacement(QRect(0, 0, 1024, 601), QRect(0, 0, 1024, 571)),
              (P{QSize(827, 630), std::nullopt}));
    // The width is the screen's 800 and not the work area's 780, while the height and the position
    // come from the work area.
    EXPECT_EQ(PreviewModel::windowPlacement(QRect(0, 0, 800, 600), QRect(0, 20, 780, 550)),
              (P{QSize(800, 550), QPoint(0, 20)}));
}

TEST(PrintPlan, DialogStartsWithTheWholeReportAndCollatesFromTwoPages)
{
    // A report without pages still gets the range 1 to 1, so the dialog never starts with an end
    // below its beginning.
    for (auto [pages, collate] : {std::pair{0, false}, {1, false}, {2, true}, {17, true}}) {
        const PrintDialogSetup setup = initialPrintSetup(pages);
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
    // The expected pair is the number of jobs, then the copies the printer is asked to make of
    // each.
    struct Case
    {
        int copies;
        bool collate;
        int printerCopies;
        PrintJobs expected;
    };
    // Except for the last case, jobs times copies equals the number asked for. Zero copies are
    // treated as one.
    const Case cases[] = {
        {3, false, 3, {1, 3}},                        // the driver makes the copies of one job
        {3, true, 3, {3, 1}},                         // collated: one job per copy, printer count 1
        {3, true, 1, {3, 1}},  {3, false, 1, {3, 1}}, // the printer cannot make copies
        {3, false, 2, {3, 1}},                        // it would make too few: never 6 sheets
        {1, true, 1, {1, 1}},                         // collation means nothing for one copy
        {1, false, 1, {1, 1}}, {0, false, 1, {1, 1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(planPrintJobs(c.copies, c.collate, c.printerCopies), c.expected)
            << c.copies << " copies, collate " << c.collate << ", printer makes " << c.printerCopies;
}

} // namespace
} // namespace kor::test
