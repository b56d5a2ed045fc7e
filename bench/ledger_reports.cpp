// The JV list report over a company of 100,000 JVs, read from the database
// as the pages fill: time to the first page, pages per second, and memory
// after the hundredth page (targets: first page < 0.3 s, 1,000+ pages/s,
// memory flat in the number of pages).
// Usage: ledger_reports [JV count] (default 100000)
#include "BenchBook.h"
#include "ProcessMemory.h"
#include "database/Database.h"
#include "reports/lists/JVListReport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

using namespace kor;
using namespace kor::bench;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts are measured through the GUI library
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("company"));
    Database::createFolder(folder);
    loadJvs(folder, makeJvs(count));

    auto db = Database::openFolder(folder);
    ReportSettings settings;
    QElapsedTimer t;
    t.start();
    auto report =
        jvListReport(*db, ListOrderFilter{.index = QString::fromLatin1(JVListDefaultIndex)}, settings);
    Page page;
    if (!report->nextPage(page)) return 1;
    const double firstPage = t.nsecsElapsed() / 1e6;
    long pages = 1, rssAt100 = 0;
    // Time per slice of 200 pages: flat when every read seeks to its place.
    QElapsedTimer slice;
    slice.start();
    QStringList slices;
    while (report->nextPage(page)) {
        if (++pages == 100) rssAt100 = residentKb();
        if (pages % 200 == 0) {
            slices << QString::number(slice.restart());
        }
    }
    const double seconds = t.nsecsElapsed() / 1e9;

    std::printf("JV list report          %d JVs, %ld pages\n", count, pages);
    std::printf("first page              %.1f ms\n", firstPage);
    std::printf("whole report            %.2f s (%.0f pages/s)\n", seconds, pages / seconds);
    std::printf("ms per 200 pages        %s\n", qPrintable(slices.join(u' ')));
    std::printf("memory after page 100   +%ld kB by the last page\n", residentKb() - rssAt100);
    return 0;
}
