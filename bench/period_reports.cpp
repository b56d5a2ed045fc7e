// The trial balance and the general ledger over a posted book of 1,000,000
// JVs (4,000,000 history records, 500 accounts, three years): the trial
// balance computed from the period totals, the general ledger's first page,
// its pages per slice (flat when every account's history is a seek) and the
// memory while the whole period streams to a PDF.
// Beside them, ledger(1) over the same book as a journal file, when installed.
// Usage: period_reports [JV count] (default 1000000)
#include "BenchBook.h"
#include "ProcessMemory.h"
#include "database/Database.h"
#include "reports/engine/Rendering.h"
#include "reports/ledger/GeneralLedgerReport.h"
#include "reports/ledger/TrialBalanceReport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <map>

using namespace kor;
using namespace kor::bench;

namespace {

// The book as posting leaves it: accounts, one history record per JV line
// and the period totals of each account and year.
void loadPostedBook(const QString &folder, const std::vector<Jv> &jvs)
{
    sqlite3 *h = openRaw(folder);
    // One transaction holds all the inserts; left to itself, SQLite would commit after each row
    // and the load would take far longer.
    exec(h, "BEGIN");
    sqlite3_stmt *account = nullptr, *hist = nullptr, *totals = nullptr;
    sqlite3_prepare_v2(
        h, "INSERT INTO GLAccnt (GLAccountID, GLAccount, AccountName, AccountType) VALUES (?,?,?,?)", -1,
        &account, nullptr);
    // Account IDs start at 1 and numbers at 1001, and the type cycles through 1 to 5: account 4
    // gets type 5, account 5 gets type 1.
    for (int a = 1; a <= kAccounts; ++a) {
        const QByteArray number = QByteArray::number(1000 + a), name = "Account " + number;
        sqlite3_bind_int(account, 1, a);
        // SQLITE_TRANSIENT makes SQLite copy the text, as number and name are gone by the next
        // turn of the loop.
        sqlite3_bind_text(account, 2, number.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(account, 3, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(account, 4, 1 + a % 5);
        sqlite3_step(account);
        sqlite3_reset(account);
    }
    sqlite3_prepare_v2(
        h,
        "INSERT INTO GLHist (GLAccountID, GLYear, GLPeriod, Source, TransType, JVNumber, TransDate,"
        " Amount, TransDescription, JVID) VALUES (?,?,?,'GL','JV',?,?,?,'Benchmark JV',?)",
        -1, &hist, nullptr);
    // Keyed by account and year, with one cell per period. A new key starts with twelve zeros, so
    // the += below needs no setup.
    std::map<std::pair<int, int>, std::array<qint64, 12>> sums;
    for (size_t i = 0; i < jvs.size(); ++i) {
        const Jv &jv = jvs[i];
        // The date is the 15th of the month numbered as the period, padded to two digits: year
        // 2004, period 3 gives 2004-03-15.
        const QByteArray date =
            QStringLiteral("%1-%2-15").arg(jv.year).arg(jv.period, 2, 10, QLatin1Char('0')).toLatin1();
        for (int l = 0; l < 4; ++l) {
            sqlite3_bind_int(hist, 1, jv.accounts[l]);
            sqlite3_bind_int(hist, 2, jv.year);
            sqlite3_bind_int(hist, 3, jv.period);
            // The first JV (i = 0) gets number 1001 and JVID 1; both rise by one with each JV.
            sqlite3_bind_int(hist, 4, int(1001 + i));
            sqlite3_bind_text(hist, 5, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(hist, 6, jv.amounts[l]);
            sqlite3_bind_int(hist, 7, int(i + 1));
            sqlite3_bind_int64(hist, 8, qint64(i) * 4 + l + 1);
            // A finished INSERT answers SQLITE_DONE. Anything else ends the run, so no figure is
            // taken from a book that lacks history records.
            if (sqlite3_step(hist) != SQLITE_DONE) {
                std::fprintf(stderr, "GLHist: %s\n", sqlite3_errmsg(h));
                std::exit(1);
            }
            // A stepped statement must be reset before its parameters can be bound again.
            sqlite3_reset(hist);
            // Periods count from 1 and cells from 0, so period 12 lands in cell 11. Summing the
            // very amounts inserted keeps the totals equal to the history.
            sums[{jv.accounts[l], jv.year}][size_t(jv.period - 1)] += jv.amounts[l];
        }
    }
    // The column list grows to Amount1 through Amount12, which matches the twelve placeholders
    // after the fixed 'A' and the zero opening balance.
    QByteArray sql = "INSERT INTO GLActual (GLAccountID, GLYear, ActualBudget, OpeningBal";
    for (int p = 1; p <= 12; ++p)
        sql += ", Amount" + QByteArray::number(p);
    sql += ") VALUES (?,?,'A',0,?,?,?,?,?,?,?,?,?,?,?,?)";
    sqlite3_prepare_v2(h, sql.constData(), -1, &totals, nullptr);
    // An account without JVs in a year has no entry in the map and so gets no totals row for that
    // year.
    for (const auto &[key, amounts] : sums) {
        sqlite3_bind_int(totals, 1, key.first);
        sqlite3_bind_int(totals, 2, key.second);
        for (int p = 0; p < 12; ++p)
            sqlite3_bind_int64(totals, 3 + p, amounts[size_t(p)]);
        sqlite3_step(totals);
        sqlite3_reset(totals);
    }
    // sqlite3_close refuses to close a connection that still has unfinalized statements.
    for (sqlite3_stmt *s : {account, hist, totals})
        sqlite3_finalize(s);
    exec(h, "COMMIT");
    // Gathers statistics over the filled tables, from which SQLite's query planner chooses its
    // indexes for the reports timed later.
    exec(h, "ANALYZE");
    sqlite3_close(h);
}

// The same book as a ledger(1) journal, amounts in whole ten-thousandths.
void writeLedgerJournal(const QString &path, const std::vector<Jv> &jvs)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) std::exit(1);
    // Declared after the file, so it is destroyed first and flushes its buffer while the file is
    // still open.
    QTextStream out(&file);
    for (const Jv &jv : jvs) {
        out << jv.year << '/' << jv.period << "/15 Benchmark JV\n";
        // Two spaces part the account from the amount, because a ledger account name may itself
        // hold single spaces, as "Account 1001" does.
        for (int l = 0; l < 4; ++l)
            out << "    Account " << (1000 + jv.accounts[l]) << "  " << jv.amounts[l] << " U\n";
    }
}

// Seconds of one ledger(1) run, or -1 when it is not installed or failed.
double timeLedger(const QStringList &args)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ledger")).isEmpty()) return -1;
    // The clock covers the whole process: its start, reading the journal and computing the answer.
    QElapsedTimer t;
    t.start();
    QProcess p;
    // The output is discarded, so neither a terminal nor a pipe slows the run being timed.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("ledger"), args);
    // The -1 waits without a limit; the default would give up after 30 seconds, which a large
    // journal might exceed.
    if (!p.waitForFinished(-1) || p.exitCode() != 0) return -1;
    return t.nsecsElapsed() / 1e9;
}

// Goes through nanoseconds, since the timer's own elapsed() returns whole milliseconds and would
// lose the fraction.
double msSince(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

} // namespace

// Loads the book once, then times each report on it in turn. The journal for ledger is written
// last, after the PDF's time and memory have been read.
int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin as it is built;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts are measured through the GUI library
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("company"));
    Database::createFolder(folder);
    QElapsedTimer t;
    t.start();
    const std::vector<Jv> jvs = makeJvs(count);
    loadPostedBook(folder, jvs);
    // The generator's periods are not spread evenly; the first JV's period has JVs.
    const FiscalPeriod period{jvs.front().year, jvs.front().period};
    std::printf("book                    %d JVs, %d history records, loaded in %.0f s\n", count, count * 4,
                msSince(t) / 1000);

    // Opened only now, when loadPostedBook has committed and closed its own connection.
    auto db = Database::openFolder(folder);
    std::printf("period                  %s, %lld history records\n", qPrintable(period.toString()),
                db->recordCount(u"GLHist", QStringLiteral("GLYear = :y AND GLPeriod = :p"),
                                {{QStringLiteral("y"), period.year}, {QStringLiteral("p"), period.period}}));
    ReportSettings settings;
    // Three separate timings show how far the first run, with caches still cold, differs from the
    // later ones.
    for (int run = 0; run < 3; ++run) {
        t.restart();
        const TrialBalance tb = computeTrialBalance(*db, period);
        std::printf("trial balance           %.1f ms (%zu lines)\n", msSince(t), tb.lines.size());
    }

    // The first page's time includes building the report object as well as laying out the page.
    t.restart();
    auto report = generalLedgerReport(*db, period, settings);
    Page page;
    if (!report->nextPage(page)) return 1;
    std::printf("general ledger page 1   %.1f ms\n", msSince(t));
    QElapsedTimer slice;
    slice.start();
    QStringList slices;
    // Page 1 is already out, so the count starts at 1 and the first slice covers pages 2 to 200.
    // The loop stops at page 1000, giving at most five slices.
    long pages = 1;
    while (pages < 1000 && report->nextPage(page))
        if (++pages % 200 == 0) slices << QString::number(slice.restart());
    std::printf("ms per 200 pages        %s (%ld pages)\n", qPrintable(slices.join(u' ')), pages);
    {
        // Walks the report's lines without laying out pages. The line's kind is the index into the
        // counters, so the printed labels depend on the order of its values.
        GeneralLedgerLines lines(*db, period);
        GeneralLedgerLine line;
        long count[3] = {0, 0, 0};
        while (lines.next(line))
            ++count[int(line.kind)];
        std::printf("general ledger lines    %ld accounts, %ld history, %ld footers\n", count[0], count[1],
                    count[2]);
    }

    // The whole period into a PDF, streamed.
    const long before = residentKb();
    t.restart();
    // A fresh report is needed, as the one above has already moved past its first pages.
    auto whole = generalLedgerReport(*db, period, settings);
    const QString pdf = tmp.filePath(QStringLiteral("gl.pdf"));
    const QString error = writePdf(pdf, *whole);
    if (!error.isEmpty()) return std::fprintf(stderr, "%s\n", qPrintable(error)), 1;
    const double pdfSeconds = msSince(t) / 1000;
    // Read before the journal is written, so that work does not count towards the PDF's memory.
    const long pdfMemory = residentKb() - before;
    const QString journal = tmp.filePath(QStringLiteral("book.ledger"));
    writeLedgerJournal(journal, jvs);
    // Year and month in ledger's own form, such as 2004/3, which takes in the journal entries
    // dated 2004/3/15.
    const QString p = QStringLiteral("%1/%2").arg(period.year).arg(period.period);
    std::printf("ledger bal -p %-9s %.2f s\n", qPrintable(p),
                timeLedger({QStringLiteral("-f"), journal, QStringLiteral("bal"), QStringLiteral("-p"), p}));
    std::printf("ledger reg -p %-9s %.2f s\n", qPrintable(p),
                timeLedger({QStringLiteral("-f"), journal, QStringLiteral("reg"), QStringLiteral("-p"), p}));
    std::printf("whole period to PDF     %.1f s, %lld kB, memory +%ld kB\n", pdfSeconds,
                QFile(pdf).size() / 1024, pdfMemory);
    return 0;
}
