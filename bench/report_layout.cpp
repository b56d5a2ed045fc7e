// Lays out a 100,000-line report from a generated row source: the time to the
// first page, pages per second, and whether memory stays flat while pages
// stream out (targets: first page < 0.3 s, 1,000+ pages/s).
#include "ProcessMemory.h"
#include "reports/engine/BandLayout.h"
#include "reports/engine/Rendering.h"
#include "reports/engine/ReportPages.h"
#include "reports/engine/TextRenderer.h"
#include "reports/engine/render/PainterRenderer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace kor;

// Long enough to run to many hundreds of pages, so a cost that grows with the page count would
// show.
constexpr int Lines = 100000;

struct Line
{
    int number = 0;
    QString account;
    QString description;
    qint64 cents = 0;
};

// Describes the report's bands. The detail fields start at the same x positions as the column
// headings, 0, 60, 160 and 490, so a column moved in one must be moved in the other.
ReportDefinition<Line> definition()
{
    ReportDefinition<Line> def;
    const double width = def.contentWidth();
    const ReportFont font = ReportFont::regular(8);
    def.title =
        Band<Line>(30).label({0, 0, width, 26}, ReportFont::boldFont(16), QStringLiteral("GL History"));
    def.columnHeader = columnHeaderBetweenRules<Line>({{QStringLiteral("JV no."), 0, 50, Qt::AlignRight},
                                                       {QStringLiteral("Account no."), 60, 90},
                                                       {QStringLiteral("Description"), 160, 320},
                                                       {QStringLiteral("Amount"), 490, 90, Qt::AlignRight}},
                                                      width);
    // Fields 13 high sit 1 below the top of a band of 14. The amount is kept in cents and divided
    // only for display: -492081 prints as -4920.81.
    def.details.push_back(
        Band<Line>(14)
            .field(
                {0, 1, 50, 13}, font, [](const Line &l) { return QString::number(l.number); }, Qt::AlignRight)
            .field({60, 1, 90, 13}, font, &Line::account)
            .field({160, 1, 320, 13}, font, &Line::description, Qt::AlignLeft, true)
            .field(
                {490, 1, 90, 13}, font,
                [](const Line &l) { return QString::number(l.cents / 100.0, 'f', 2); }, Qt::AlignRight));
    def.pageFooter = standardPageFooter<Line>(width);
    return def;
}

RowSource<Line> generated(int count)
{
    return [count, next = 0](Line &line) mutable {
        if (next >= count) return false;
        line.number = ++next;
        line.account = QString::number(1000 + next % 500);
        // Every tenth description wraps onto a second line.
        line.description = next % 10 == 0
                               ? QStringLiteral("Monthly accrual of the rent and service charges for "
                                                "the warehouse and the office, as agreed")
                               : QStringLiteral("Sales of the day");
        line.cents = (next * 7919) % 1000000 - 500000;
        return true;
    };
}

// Builds a new layout in each iteration, so every timing includes the definition and the work
// before the first page.
void BM_TimeToFirstPage(benchmark::State &state)
{
    for (auto _ : state) {
        BandLayout<Line> layout(definition(), generated(Lines));
        Page page;
        benchmark::DoNotOptimize(layout.nextPage(page));
    }
}
BENCHMARK(BM_TimeToFirstPage)->Unit(benchmark::kMillisecond);

// Streams every page out and drops it, as the command line does: memory must
// not grow with the number of pages.
void BM_LayoutWholeReport(benchmark::State &state)
{
    // Kept outside the loop, so the counters report the last iteration's values.
    long pages = 0, growthKb = 0;
    for (auto _ : state) {
        BandLayout<Line> layout(definition(), generated(Lines));
        Page page;
        long count = 0, rssAt100 = 0;
        while (layout.nextPage(page)) {
            // The baseline is taken at page 100, when fonts and buffers have been loaded, so
            // growth after it comes from the streaming itself.
            if (++count == 100) rssAt100 = kor::bench::residentKb();
        }
        pages = count;
        growthKb = kor::bench::residentKb() - rssAt100;
    }
    state.counters["pages"] = static_cast<double>(pages);
    // The library divides this by the measured time, so the pages of one run are multiplied by the
    // number of runs.
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(pages) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["rss_growth_kB_after_page_100"] = static_cast<double>(growthKb);
}
BENCHMARK(BM_LayoutWholeReport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The preview's page store keeps every laid-out page: its cost per page.
void BM_PageStoreMemory(benchmark::State &state)
{
    long perPageBytes = 0;
    for (auto _ : state) {
        const long before = kor::bench::residentKb();
        ReportPages pages(std::make_unique<BandLayout<Line>>(definition(), generated(Lines)));
        pages.layOutAll();
        // Kilobytes become bytes before the division: 20,480 kB over 1,600 pages gives 13,107
        // bytes each. The max keeps an empty report from dividing by zero.
        perPageBytes = (kor::bench::residentKb() - before) * 1024 / std::max(pages.pageCount(), 1);
    }
    state.counters["bytes_per_kept_page"] = static_cast<double>(perPageBytes);
}
// Runs once, because memory freed by an earlier iteration may stay with the process and be reused,
// making the next growth look too small.
BENCHMARK(BM_PageStoreMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Layout is done before the loop, so only the text rendering is timed. The second call overwrites
// the first page, and page 2 is what gets rendered.
void BM_RenderText(benchmark::State &state)
{
    BandLayout<Line> layout(definition(), generated(Lines));
    std::vector<Page> pages(1);
    layout.nextPage(pages[0]);
    layout.nextPage(pages[0]);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderPageText(pages[0]));
    state.counters["pages_per_s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderText);

// Times drawing alone, again on page 2, as the layout is finished before the loop begins.
void BM_RenderPreviewImage(benchmark::State &state)
{
    BandLayout<Line> layout(definition(), generated(Lines));
    Page page;
    layout.nextPage(page);
    layout.nextPage(page);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderPageImage(page, 1.0));
    state.counters["pages_per_s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderPreviewImage)->Unit(benchmark::kMillisecond);

// Lays out and writes a 2,000-line report (about 32 pages) as PDF.
void BM_WritePdf(benchmark::State &state)
{
    const QString path = QDir::temp().filePath(QStringLiteral("kor_bench_report.pdf"));
    int pages = 0;
    for (auto _ : state) {
        // Rebuilt in each iteration, so the time covers laying out the pages as well as writing
        // them.
        ReportPages report(std::make_unique<BandLayout<Line>>(definition(), generated(2000)));
        // writePdf returns an empty text on success and otherwise the error.
        if (!writePdf(path, report).isEmpty()) state.SkipWithError("cannot write the PDF");
        pages = report.pageCount();
    }
    // Every iteration wrote to the same path, so one removal clears up after them all.
    QFile::remove(path);
    state.counters["pages_per_s"] =
        benchmark::Counter(pages * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WritePdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Set only when the user has chosen no platform, and before the application object, which
    // reads it as it is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts need it
    // Takes the benchmark library's own options, such as a filter, out of the arguments.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
