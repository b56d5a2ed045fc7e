// Opening Company at a Glance on a book of 1,000,000 posted JVs (4,000,000
// history records, 500 accounts, three years): the figures from the period
// totals, the four charts built and the window shown and drawn once,
// offscreen (target: under 0.3 s). The first opening is timed apart from
// the best of the next ones (the file's pages are then in memory).
// Usage: glance [JV count] [company folder | --server [HOST NAME]]
// Without a folder the book is the cached one of PostedBook.h (built once,
// a few minutes, under KOR_BENCH_CACHE, default /tmp/kor-bench-books); four
// of its Asset accounts are marked as cash there, since it has no bank.
// With --server the book is a PostgreSQL database (host from PGHOST, name
// kor_bench_posted_N unless given; port and user from the environment),
// written there when it holds no company yet and kept for the next run.
// The last line, for bench/compare.sh: "glance first_ms best_ms peak_kb".
#include "PostedBook.h"
#include "ProcessMemory.h"
#include "glance/GlanceSettings.h"
#include "glance/ui/GlanceWindow.h"
#include "widgets/QtPrompts.h"

#include <QApplication>
#include <QElapsedTimer>

using namespace kor;
using namespace kor::bench;

namespace {

double elapsedMs(QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QStringList args = QCoreApplication::arguments().mid(1);
    const int count = args.isEmpty() || args[0].startsWith(u'-') ? 1000000 : args.takeFirst().toInt();
    if (count <= 0) {
        std::fprintf(stderr, "glance: the JV count must be a positive number\n");
        return 2;
    }
    CompanyContext context;
    if (args.value(0) == QLatin1String("--server")) {
        const ServerLocation where{args.value(1, qEnvironmentVariable("PGHOST")),
                                   args.value(2, QStringLiteral("kor_bench_posted_%1").arg(count))};
        if (where.host.isEmpty()) {
            std::fprintf(stderr, "glance: --server needs a HOST or PGHOST\n");
            return 2;
        }
        serverPostedBook(count, where);
        context.database = Database::openServer(where);
        std::printf("engine                  PostgreSQL, %s on %s\n", qPrintable(where.database),
                    qPrintable(where.host));
    } else {
        context.database = Database::openFolder(postedBookFolder(count, args.value(0)));
        std::printf("engine                  SQLite\n");
    }
    context.company = context.database->first({.table = QStringLiteral("Company")});
    if (readCashAccounts(*context.database).empty()) {
        std::vector<int> asset;
        for (int id = 1; id <= kAccounts && asset.size() < 4; ++id)
            if (id % 5 == 0) asset.push_back(id); // AccountType 1 + id % 5
        storeCashAccounts(*context.database, asset);
    }
    // The book's size from its JV counter: counting the history would read
    // every page of it and the peak memory would no longer be the window's.
    const std::optional<Record> counter = context.database->first({.table = QStringLiteral("JVCtl")});
    std::printf("posted JVs              %d\n", counter ? counter->integer(u"NextJVID").value_or(1) - 1 : 0);
    std::printf("period total rows       %lld\n", context.database->recordCount(u"GLActual"));

    QtPrompts prompts;
    QtPrintingSystem printing;
    WindowRegistry windows;
    AreaCommands areas;
    double first = 0, fastest = 1e9, model = 1e9;
    for (int run = 0; run < 6; ++run) {
        QElapsedTimer t;
        t.start();
        GlanceModel figures(*context.database, context.company->integer(u"FiscalYear").value_or(0));
        model = std::min(model, elapsedMs(t));
        t.restart();
        auto *w =
            new GlanceWindow(AreaEnvironment{context, false, prompts, windows, printing, nullptr}, areas);
        w->show();
        w->grab(); // drawn once, as the first paint does
        const double open = elapsedMs(t);
        if (run == 0)
            first = open;
        else
            fastest = std::min(fastest, open);
        w->destroyWindow();
        QCoreApplication::processEvents();
    }
    std::printf("figures (model)         %.1f ms best\n", model);
    std::printf("window opened and drawn %.1f ms first, %.1f ms best of 5 (target < 300 ms)\n", first,
                fastest);
    std::printf("glance %.2f %.2f %ld\n", first, fastest, statusKb("VmHWM:"));
    return 0;
}
