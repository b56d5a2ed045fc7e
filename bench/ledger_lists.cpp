// The GL History and GL Totals window models over a company of 1,000,000
// JVs (4,000,000 history records over 500 accounts and three years): time
// to the first screen of rows, paging the history to its end with the
// memory it holds, memory while a report streams through all of it, and the
// work of `kor history --account X --year Y` (targets: history and totals
// open in 100 ms or less, one account's year in 50 ms or less, memory flat).
// Usage: ledger_lists [JV count] [company folder]
// With KOR_BENCH_QUICK set it stops before paging to the end.
// Without a folder the book is built once (a few minutes) into a cache
// folder outside the source tree (KOR_BENCH_CACHE, default
// /tmp/kor-bench-books) and reused.
#include "PostedBook.h"
#include "ProcessMemory.h"
#include "database/Database.h"
#include "ledger/AccountTexts.h"
#include "ledger/GLHistoryModel.h"
#include "ledger/GLTotalsModel.h"
#include "reports/engine/RecordStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

using namespace kor;
using namespace kor::bench;

namespace {

class SilentPrompts final : public Prompts
{
public:
    void message(Icon, const QString &, const QString &) override {}
    Answer question(Icon, const QString &, const QString &, Buttons) override { return Answer::Cancel; }
};

double elapsedMs(QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const QString folder = postedBookFolder(count, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());

    auto db = Database::openFolder(folder);
    SilentPrompts prompts;
    std::printf("history records         %lld\n", db->recordCount(u"GLHist"));

    QElapsedTimer t;
    t.start();
    GLHistoryModel history(*db, prompts);
    history.ShowAllHistory();
    for (int c = 0; c < GLHistoryModel::ColumnCount; ++c)
        history.index(0, c).data(); // the first screen is drawn
    std::printf("history opens           %.1f ms (%d rows)\n", elapsedMs(t), history.rowCount());

    t.restart();
    GLTotalsModel totals(*db, prompts);
    totals.resetForOpening();
    std::printf("totals opens            %.1f ms (%d rows)\n", elapsedMs(t), totals.rowCount());

    // kor history --account X --year Y: the selection and its display
    // texts, the first time (the pages maybe not yet in memory) and at best.
    const GLHistoryFilter one = GLHistoryFilter::forAccount(250, QStringLiteral("1250"), 2005);
    qint64 lines = 0;
    double first = 0, best = 0;
    for (int run = 0; run < 5; ++run) {
        t.restart();
        AccountTexts texts(*db);
        lines = 0;
        db->forEach(one.selection(), [&](const Record &r) {
            texts.GLAccountwSubs(r);
            texts.AccountNamewSubs(r);
            ++lines;
            return true;
        });
        const double ms = elapsedMs(t);
        if (run == 0) first = best = ms;
        best = std::min(best, ms);
    }
    std::printf("one account, one year   %.1f ms first, %.1f ms at best (%lld records)\n", first, best,
                lines);
    if (qEnvironmentVariableIsSet("KOR_BENCH_QUICK")) return 0;

    // Paging the window to the end of the history, as holding Page Down or
    // dragging the scroll bar down does: the time per slice of pages stays
    // flat when every page is a seek, and so does the memory, as the model
    // holds only the last few pages.
    const long rssBefore = residentKb();
    QStringList slices, memory;
    QElapsedTimer slice, whole;
    slice.start();
    whole.start();
    int pages = 1;
    const int slicePages = 2000;
    while (history.canFetchMore()) {
        history.fetchMore();
        history.index(history.rowCount() - 1, GLHistoryModel::NameColumn).data(); // the last screen is drawn
        if (++pages % slicePages == 0) {
            slices << QString::number(slice.restart());
            memory << QString::number(residentKb() - rssBefore);
        }
    }
    std::printf("page to the end         %.1f s for %d pages of %d rows (%d rows, %d pages held)\n",
                whole.nsecsElapsed() / 1e9, pages, GLHistoryModel::PageSize, history.rowCount(),
                history.pagesHeld());
    std::printf("ms per %d pages       %s\n", slicePages, qPrintable(slices.join(u' ')));
    std::printf("memory +kB by then      %s\n", qPrintable(memory.join(u' ')));
    t.restart();
    history.index(0, GLHistoryModel::NameColumn).data(); // back to the top: its page is read again
    std::printf("back to the first row   %.1f ms\n", elapsedMs(t));

    // Streaming all of it, as the report and the export do: memory flat.
    t.restart();
    RecordStream stream(*db, GLHistoryFilter{}.selection(), 2000);
    Record r;
    const qint64 total = db->recordCount(u"GLHist"), tenth = std::max<qint64>(total / 10, 1);
    qint64 read = 0;
    long rssAt = 0;
    while (stream.next(r))
        if (++read == tenth) rssAt = residentKb();
    std::printf("stream every record     %.1f s, memory +%ld kB from the first tenth to the end\n",
                t.nsecsElapsed() / 1e9, residentKb() - rssAt);
    std::printf("peak memory             %ld kB\n", statusKb("VmHWM:"));
    return 0;
}
