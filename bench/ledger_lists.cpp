// The GL History and GL Totals window models over a company of 1,000,000
// JVs (4,000,000 history records), posted by the posting service: time to
// the first screen of rows, time per slice of pages to the end of the
// history, memory while a report streams through all of it, and the work of
// `kor history --account X --year Y` (targets: history and totals open in
// 100 ms or less, one account's year in 50 ms or less, memory flat).
// Usage: ledger_lists [JV count] [company folder to keep and reuse]
// The book is built once (minutes for a million JVs) and kept out of git.
#include "BenchBook.h"
#include "database/Database.h"
#include "journal/JVPosting.h"
#include "ledger/AccountTexts.h"
#include "ledger/GLHistoryModel.h"
#include "ledger/GLTotalsModel.h"
#include "reports/RecordStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace kor;
using namespace kor::bench;

namespace {

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

class SilentPrompts final : public Prompts
{
public:
    void message(Icon, const QString &, const QString &) override {}
    Answer question(Icon, const QString &, const QString &, Buttons) override { return Answer::Cancel; }
};

void BuildBook(const QString &folder, int count)
{
    auto db = Database::createFolder(folder);
    {
        Database::Transaction tx(*db);
        for (int id = 1; id <= kAccounts; ++id) {
            Record a(Database::layout(u"GLAccnt"));
            a.setValue(u"GLAccountID", id);
            a.setValue(u"GLAccount", QString::number(1000 + id));
            a.setValue(u"AccountName", QStringLiteral("Account %1").arg(id));
            a.setValue(u"AccountType", 1 + id % 5);
            db->insert(a);
        }
        tx.commit();
    }
    db.reset();
    loadJvs(folder, makeJvs(count));
    db = Database::openFolder(folder);
    QElapsedTimer t;
    t.start();
    const PostingResult posted = JVPosting(*db, db->locks().newOwner()).postAll(nullptr);
    std::printf("book built              %d JVs posted, %lld history records, %.0f s posting\n",
                posted.posted, posted.historyRecords, t.nsecsElapsed() / 1e9);
}

double Ms(QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir tmp;
    const QString folder =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.filePath(QStringLiteral("company"));
    if (!Database::folderHoldsCompany(folder)) BuildBook(folder, count);

    auto db = Database::openFolder(folder);
    SilentPrompts prompts;
    std::printf("history records         %lld\n", db->recordCount(u"GLHist"));

    QElapsedTimer t;
    t.start();
    GLHistoryModel history(*db, prompts);
    history.ShowAllHistory();
    for (int c = 0; c < GLHistoryModel::ColumnCount; ++c)
        history.index(0, c).data(); // the first screen is drawn
    std::printf("history opens           %.1f ms (%d rows)\n", Ms(t), history.rowCount());

    t.restart();
    GLTotalsModel totals(*db, prompts);
    totals.ResetForOpening();
    std::printf("totals opens            %.1f ms (%d rows)\n", Ms(t), totals.rowCount());

    // kor history --account X --year Y: the selection and its display texts.
    t.restart();
    GLHistoryFilter one = GLHistoryFilter::ForAccount(250, QStringLiteral("1250"), 2005);
    AccountTexts texts(*db);
    qint64 lines = 0;
    db->forEach(one.selection(), [&](const Record &r) {
        texts.GLAccountwSubs(r);
        ++lines;
        return true;
    });
    std::printf("one account, one year   %.1f ms (%lld records)\n", Ms(t), lines);

    // Paging the window on: time per slice of 100 pages stays flat
    // when every page is a seek.
    QStringList slices;
    QElapsedTimer slice;
    slice.start();
    int pages = 1;
    while (history.canFetchMore() && pages < 5000) {
        history.fetchMore();
        if (++pages % 100 == 0) slices << QString::number(slice.restart());
    }
    std::printf("ms per 100 pages        %s (of %d rows)\n", qPrintable(slices.join(u' ')),
                GLHistoryModel::PageSize);

    // Streaming all of it, as the report and the export do: memory flat.
    t.restart();
    RecordStream stream(*db, GLHistoryFilter{}.selection(), 2000);
    Record r;
    const qint64 total = db->recordCount(u"GLHist"), tenth = std::max<qint64>(total / 10, 1);
    qint64 read = 0;
    long rssAt = 0;
    while (stream.Next(r))
        if (++read == tenth) rssAt = residentKb();
    std::printf("stream every record     %.1f s, memory +%ld kB from the first tenth to the end\n",
                t.nsecsElapsed() / 1e9, residentKb() - rssAt);
    return 0;
}
