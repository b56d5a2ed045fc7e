// Posting benchmark: posts 100,000 JVs of 4 lines (400,000 history records,
// 500 accounts, 36 periods) and, in the same run, writes the same rows into
// a second company as fast as SQLite allows (one transaction, prepared
// statements through SQLite's own API): the floor posting is measured
// against. Prints both times, their ratio, the peak memory and the time
// the audit trail's verify takes over the posted book.
// With --server the same runs on PostgreSQL (host from PGHOST, user and
// password from libpq's environment); the floor there is one transaction
// of COPY for the history and the totals and one UPDATE for the JVs.
// With --import it instead imports the same JVs from a CSV file through
// `importJVs` and prints the time and the peak memory, which must stay flat
// in the file's size (the file is streamed, never held whole).
// Usage: posting [JV count] [--server] [--import] (default 100000, SQLite)
#include "BenchBook.h"
#include "database/Database.h"
#include "database/audit/AuditChain.h"
#include "journal/JVImport.h"
#include "journal/JVPosting.h"
#include "journal/LedgerCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <map>

using namespace kor;
using namespace kor::bench;

namespace {

// The same writes posting makes, with nothing but SQLite in the way.
double floorRun(const QString &folder, const std::vector<Jv> &jvs)
{
    // Opened before the clock starts, so the floor holds only the writes and not the cost of
    // connecting.
    sqlite3 *h = openRaw(folder);
    QElapsedTimer t;
    t.start();
    // IMMEDIATE takes the write lock at once instead of at the first write.
    exec(h, "BEGIN IMMEDIATE");
    sqlite3_stmt *mark = nullptr, *hist = nullptr;
    // Relies on the JVs in the table having IDs from 1 upwards in the order of the vector, as the
    // loop binds i + 1.
    sqlite3_prepare_v2(h, "UPDATE JV SET Posted = 1 WHERE JVID = ?", -1, &mark, nullptr);
    sqlite3_prepare_v2(
        h,
        "INSERT INTO GLHist (GLAccountID, GLYear, GLPeriod, Source, TransType, JVNumber, TransDate, "
        "Amount, TransDescription, VendorID, APInvoiceID, ChequeID, CustomerID, ARInvoiceID, "
        "PaymentID, JVID, Reconciled, Reconciling) VALUES (?,?,?,'GL','JV',?,'2004-01-15',?,"
        "'Benchmark JV',0,0,0,0,0,0,?,0,0)",
        -1, &hist, nullptr);
    // Totals are gathered in memory and written once at the end, instead of updating a row for
    // each history line.
    std::map<std::pair<int, int>, std::array<qint64, 12>> totals;
    for (size_t i = 0; i < jvs.size(); ++i) {
        sqlite3_bind_int(mark, 1, int(i + 1));
        sqlite3_step(mark);
        sqlite3_reset(mark);
        // Each JV has four lines and so four history records, which share its year, period, number
        // and JVID.
        for (int l = 0; l < 4; ++l) {
            sqlite3_bind_int(hist, 1, jvs[i].accounts[l]);
            sqlite3_bind_int(hist, 2, jvs[i].year);
            sqlite3_bind_int(hist, 3, jvs[i].period);
            sqlite3_bind_int(hist, 4, int(1001 + i));
            sqlite3_bind_int64(hist, 5, jvs[i].amounts[l]);
            sqlite3_bind_int(hist, 6, int(i + 1));
            sqlite3_step(hist);
            sqlite3_reset(hist);
            // A period of 3 adds to cell 2. A new key starts with twelve zeros.
            totals[{jvs[i].accounts[l], jvs[i].year}][size_t(jvs[i].period - 1)] += jvs[i].amounts[l];
        }
    }
    sqlite3_stmt *actual = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO GLActual (GLAccountID, GLYear, ActualBudget, Amount1, Amount2, Amount3, "
                       "Amount4, Amount5, Amount6, Amount7, Amount8, Amount9, Amount10, Amount11, Amount12) "
                       "VALUES (?,?,'A',?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &actual, nullptr);
    // One row per account and year that has history. Parameters 1 and 2 are the key, so period 1
    // binds at 3 and period 12 at 14.
    for (const auto &[key, cells] : totals) {
        sqlite3_bind_int(actual, 1, key.first);
        sqlite3_bind_int(actual, 2, key.second);
        for (int p = 0; p < 12; ++p)
            sqlite3_bind_int64(actual, 3 + p, cells[size_t(p)]);
        sqlite3_step(actual);
        sqlite3_reset(actual);
    }
    // The statements are finalized before the connection is closed, which SQLite would otherwise
    // refuse.
    sqlite3_finalize(mark);
    sqlite3_finalize(hist);
    sqlite3_finalize(actual);
    exec(h, "COMMIT");
    // Read after the COMMIT, so the floor includes making the data durable, and before the close,
    // which is not counted.
    const double seconds = t.nsecsElapsed() / 1e9;
    sqlite3_close(h);
    return seconds;
}

// --- PostgreSQL --------------------------------------------------------------

PGconn *connectRaw(const QString &database)
{
    // Kept in a variable because the array below points into its bytes, which must live until the
    // connect call returns.
    const QByteArray name = database.toUtf8();
    // Both arrays run in parallel and end with a null pointer, which is how libpq finds their
    // length.
    const char *keys[] = {"dbname", nullptr};
    const char *values[] = {name.constData(), nullptr};
    PGconn *c = PQconnectdbParams(keys, values, 1);
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "%s\n", PQerrorMessage(c));
        std::exit(1);
    }
    return c;
}

// Executes SQL and ends the program on failure, so callers need no checks of their own. Several
// statements may stand in one string; PQexec stops at the first that fails.
void run(PGconn *c, const char *sql)
{
    PGresult *r = PQexec(c, sql);
    const ExecStatusType status = PQresultStatus(r);
    // PGRES_COPY_IN counts as success because copy() starts its COPY through here; the connection
    // then waits for data.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_COPY_IN) {
        std::fprintf(stderr, "%s: %s\n", sql, PQerrorMessage(c));
        std::exit(1);
    }
    PQclear(r);
}

// Sends rows in COPY's text format: fields parted by tabs, each row ended by a newline, in the
// order of the columns named in the statement.
void copy(PGconn *c, const char *sql, const QByteArray &rows)
{
    run(c, sql);
    // The null passed to PQputCopyEnd ends the data normally; a message there would make the
    // server abandon the COPY.
    if (PQputCopyData(c, rows.constData(), int(rows.size())) != 1 || PQputCopyEnd(c, nullptr) != 1) {
        std::fprintf(stderr, "COPY: %s\n", PQerrorMessage(c));
        std::exit(1);
    }
    // The server reports a bad row only after the data has ended, so the result must be read here.
    // Reading on until null also frees the connection for its next command.
    while (PGresult *r = PQgetResult(c)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            std::fprintf(stderr, "COPY: %s\n", PQerrorMessage(c));
            std::exit(1);
        }
        PQclear(r);
    }
}

// Fills the JV tables with unposted JVs and adds the chart of accounts, all in one transaction.
// Both companies are loaded through it, so posting and the floor start from the same rows.
void loadJvsServer(const QString &database, const std::vector<Jv> &jvs)
{
    PGconn *c = connectRaw(database);
    QByteArray headers, lines;
    for (size_t i = 0; i < jvs.size(); ++i) {
        // One header row: JVID from 1, year, period, number from 1001, then the fixed texts. The
        // amount is the sum of the first two lines, and the two f fields are posted and
        // autoreverse.
        headers += QByteArray::number(qulonglong(i + 1)) + '\t' + QByteArray::number(jvs[i].year) + '\t' +
                   QByteArray::number(jvs[i].period) + '\t' + QByteArray::number(qulonglong(1001 + i)) +
                   "\tGL\tJV\t2004-01-15\tBenchmark JV\t" +
                   QByteArray::number(jvs[i].amounts[0] + jvs[i].amounts[1]) + "\tf\tf\n";
        // Lines are numbered 1 to 4 within their JV and carry its JVID, the same i + 1 as the
        // header.
        for (int l = 0; l < 4; ++l)
            lines += QByteArray::number(qulonglong(i + 1)) + '\t' + QByteArray::number(l + 1) + '\t' +
                     QByteArray::number(jvs[i].accounts[l]) + '\t' + QByteArray::number(jvs[i].amounts[l]) +
                     '\n';
    }
    run(c, "BEGIN");
    copy(c,
         "COPY jv (jvid, glyear, glperiod, jvnumber, source, transtype, transdate, transdescription, "
         "jvamount, "
         "posted, autoreverse) FROM STDIN",
         headers);
    copy(c, "COPY jvdet (jvid, seq, glaccountid, glamount) FROM STDIN", lines);
    run(c, accountsSql().constData());
    run(c, "COMMIT");
    PQfinish(c);
}

// The PostgreSQL counterpart of floorRun: builds the COPY texts in memory, then sends everything
// in one transaction. Building the texts is timed too, as binding and summing are in floorRun.
double floorRunServer(const QString &database, const std::vector<Jv> &jvs)
{
    PGconn *c = connectRaw(database);
    QElapsedTimer t;
    t.start();
    QByteArray history, actual;
    std::map<std::pair<int, int>, std::array<qint64, 12>> totals;
    for (size_t i = 0; i < jvs.size(); ++i)
        for (int l = 0; l < 4; ++l) {
            // The six zeros fill the columns from vendorid to paymentid. The JVID follows, and the
            // closing f fields are reconciled and reconciling.
            history += QByteArray::number(jvs[i].accounts[l]) + '\t' + QByteArray::number(jvs[i].year) +
                       '\t' + QByteArray::number(jvs[i].period) + "\tGL\tJV\t" +
                       QByteArray::number(qulonglong(1001 + i)) + "\t2004-01-15\t" +
                       QByteArray::number(jvs[i].amounts[l]) + "\tBenchmark JV\t0\t0\t0\t0\t0\t0\t" +
                       QByteArray::number(qulonglong(i + 1)) + "\tf\tf\n";
            totals[{jvs[i].accounts[l], jvs[i].year}][size_t(jvs[i].period - 1)] += jvs[i].amounts[l];
        }
    for (const auto &[key, cells] : totals) {
        actual += QByteArray::number(key.first) + '\t' + QByteArray::number(key.second) + "\tA";
        // The twelve cells follow the 'A' in period order, matching amount1 to amount12 in the
        // COPY below.
        for (qint64 cell : cells)
            actual += '\t' + QByteArray::number(cell);
        actual += '\n';
    }
    run(c, "BEGIN");
    // Marks all the JVs with a single statement, where floorRun updates them one by one;
    // loadJvsServer wrote each of them with posted false.
    run(c, "UPDATE jv SET posted = true WHERE posted = false");
    copy(c,
         "COPY glhist (glaccountid, glyear, glperiod, source, transtype, jvnumber, transdate, amount, "
         "transdescription, vendorid, apinvoiceid, chequeid, customerid, arinvoiceid, paymentid, jvid, "
         "reconciled, "
         "reconciling) FROM STDIN",
         history);
    copy(c,
         "COPY glactual (glaccountid, glyear, actualbudget, amount1, amount2, amount3, amount4, amount5, "
         "amount6, "
         "amount7, amount8, amount9, amount10, amount11, amount12) FROM STDIN",
         actual);
    run(c, "COMMIT");
    // Stops the clock once the server has confirmed the COMMIT; closing the connection is left
    // out.
    const double seconds = t.nsecsElapsed() / 1e9;
    PQfinish(c);
    return seconds;
}

// The highest resident size the process has reached so far, in kilobytes on Linux. It never falls,
// so a later reading exceeds an earlier one only when the work between them needed more than
// anything before.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Imports `jvs` from a CSV file into a new company with their chart.
int importRun(const std::vector<Jv> &jvs, bool server, const QString &host, const QString &where,
              const QString &csvPath)
{
    {
        // The block closes the file at its end, so every row is on disk before it is opened again
        // for reading.
        QFile csv(csvPath);
        if (!csv.open(QIODevice::WriteOnly)) return 1;
        csv.write("JV,Period,Year,Date,Description,GLAccount,Amount\n");
        for (size_t i = 0; i < jvs.size(); ++i)
            for (int l = 0; l < 4; ++l) {
                // Only a JV's first line carries the period, year, date and description; the
                // others leave those four fields empty. The first JV's second line thus starts
                // "0,,,,," before its account and amount.
                const QByteArray head = l == 0 ? QByteArray::number(jvs[i].period) + ',' +
                                                     QByteArray::number(jvs[i].year) + ',' +
                                                     QByteArray::number(jvs[i].year) + "-01-15,Benchmark JV,"
                                               : QByteArray(",,,,");
                // The JV column repeats i on all four lines, which is what ties them together.
                csv.write(QByteArray::number(qulonglong(i)) + ',' + head +
                          QByteArray::number(jvs[i].accounts[l]) + ',' +
                          QByteArray::number(jvs[i].amounts[l]) + "\n");
            }
    }
    // The same name serves as a database name on the server and as a folder for SQLite.
    auto db = server ? Database::createServer({host, where}) : Database::createFolder(where);
    // The accounts are put in before the import, because the CSV lines refer to them by account.
    db->execute(QString::fromLatin1(accountsSql()));
    db->execute(QStringLiteral("INSERT INTO Company (CompanyNo, FiscalYear) VALUES (1, 2004)"));
    // Taken after the JVs were generated and the CSV written, so their memory is already part of
    // this reading.
    const long before = peakKb();
    QFile csv(csvPath);
    csv.open(QIODevice::ReadOnly);
    QElapsedTimer t;
    t.start();
    const JVImportResult r = importJVs(*db, csv, true);
    const double seconds = t.nsecsElapsed() / 1e9;
    // Let go before the drop, because PostgreSQL by default refuses to drop a database that still
    // has a session.
    db.reset();
    if (server) Database::dropServerDatabase(host, where);
    // Checked after the drop, so a refused import leaves no database behind on the server.
    if (!r.refused.empty() || !r.fileError.isEmpty()) {
        std::fprintf(stderr, "import refused: %s\n",
                     qPrintable(r.fileError.isEmpty() ? r.refused.front().message : r.fileError));
        return 1;
    }
    std::printf("engine                  %s\n", server ? "PostgreSQL" : "SQLite");
    std::printf("JVs imported            %d (%d lines, file %.1f MB)\n", r.jvs, r.lines,
                QFileInfo(csvPath).size() / 1048576.0);
    std::printf("import                  %.2f s (%.0f JVs/s)\n", seconds, r.jvs / seconds);
    std::printf("peak memory             %.1f MB (before importing %.1f MB)\n", peakKb() / 1024.0,
                before / 1024.0);
    return 0;
}

} // namespace

// Loads the same JVs into two companies, posts one through JVPosting and writes the other through
// the floor, then prints both. An import run branches off before either company exists.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // removeAll returns how many it took out, so the flags may stand anywhere and the JV count is
    // left as the first argument.
    const bool server = args.removeAll(QStringLiteral("--server")) > 0;
    const bool importOnly = args.removeAll(QStringLiteral("--import")) > 0;
    const int count = args.isEmpty() ? 100000 : args.first().toInt();
    QTemporaryDir tmp;
    const QString host = qEnvironmentVariable("PGHOST");
    // The process ID keeps the database names of two runs on one server apart.
    const QString suffix = QString::number(QCoreApplication::applicationPid());
    const QString posted = server ? QStringLiteral("kor_bench_posted_") + suffix : tmp.filePath("posted");
    const QString floor = server ? QStringLiteral("kor_bench_floor_") + suffix : tmp.filePath("floor");
    // Refused before any database is created or any JV generated.
    if (server && host.isEmpty()) {
        std::fprintf(stderr, "--server needs PGHOST\n");
        return 2;
    }
    const std::vector<Jv> jvs = makeJvs(count);
    if (importOnly) return importRun(jvs, server, host, posted, tmp.filePath("jvs.csv"));
    // The book is written straight into its tables: the rows' states are
    // recorded afresh as it is opened, as for a company older than them.
    const char *forgetStates = "DROP TABLE AuditRows; DROP TABLE AuditState";
    if (server) {
        Database::createServer({host, posted});
        Database::createServer({host, floor});
        loadJvsServer(posted, jvs);
        loadJvsServer(floor, jvs);
        PGconn *c = connectRaw(posted);
        // Only the posted company loses these tables; the floor is written without the program's
        // own posting and leaves them alone.
        run(c, forgetStates);
        PQfinish(c);
    } else {
        Database::createFolder(posted);
        Database::createFolder(floor);
        loadJvs(posted, jvs);
        loadJvs(floor, jvs);
        sqlite3 *h = openRaw(posted);
        exec(h, forgetStates);
        // Closed before the company is opened for posting, so no second connection is left on the
        // file.
        sqlite3_close(h);
    }
    const long before = peakKb();

    double postSeconds = 0, verifySeconds = 0;
    // Declared outside the block because its counts are printed after the database has been
    // closed.
    PostingResult result;
    {
        auto db = server ? Database::openServer({host, posted}) : Database::openFolder(posted);
        QElapsedTimer t;
        t.start();
        result = JVPosting(*db, db->locks().newOwner()).postAll(nullptr);
        // Read before the ledger check, so checking the result does not count as posting time.
        postSeconds = t.nsecsElapsed() / 1e9;
        // Figures are printed only for a book that passes: a failed check ends the run with exit
        // code 1 and no timings.
        const QStringList problems = checkLedger(*db);
        if (!problems.isEmpty()) {
            std::fprintf(stderr, "ledger check failed: %s\n", qPrintable(problems.first()));
            return 1;
        }
        // The posted book's trail and rows, proved as `kor audit verify` does.
        t.restart();
        // The timer was restarted just above, so this measures verification alone.
        const AuditCheck check = verifyAuditChain(*db);
        verifySeconds = t.nsecsElapsed() / 1e9;
        if (!check.whole()) {
            std::fprintf(stderr, "audit verify failed: %s\n", qPrintable(check.problem));
            return 1;
        }
    }
    // Read before the floor runs, whose buffers would otherwise count. It covers posting, the
    // ledger check and the audit verification.
    const long peak = peakKb();
    // Runs on the second company, whose JVs are still unposted, so it has the same rows to write
    // as posting had.
    const double floorSeconds = server ? floorRunServer(floor, jvs) : floorRun(floor, jvs);
    if (server) {
        // Both databases are free by now: the posted one was closed at the end of its block, and
        // floorRunServer ended its own connection.
        Database::dropServerDatabase(host, posted);
        Database::dropServerDatabase(host, floor);
    }

    std::printf("engine                  %s\n", server ? "PostgreSQL" : "SQLite");
    std::printf("JVs posted              %d (%lld history records)\n", result.posted,
                static_cast<long long>(result.historyRecords));
    std::printf("posting                 %.2f s (%.0f JVs/s)\n", postSeconds, result.posted / postSeconds);
    std::printf("floor                   %.2f s\n", floorSeconds);
    // Posting in 3.0 s against a floor of 2.5 s prints 1.20. The target is only shown; missing it
    // does not change the exit code.
    std::printf("ratio posting/floor     %.2f (target <= %s)\n", postSeconds / floorSeconds,
                server ? "1.2" : "1.0");
    std::printf("audit verify            %.2f s\n", verifySeconds);
    std::printf("peak memory             %.1f MB (before posting %.1f MB)\n", peak / 1024.0, before / 1024.0);
    return 0;
}
