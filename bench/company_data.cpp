// Backup and pack/repair of a large company: a company folder with one
// million GLHist records (written through a prepared statement on the
// session's own SQLite handle), backed up and then packed. Prints each time,
// the data file's size, the speed against a plain copy of the file and the
// peak memory.
// Usage: company_data [history records] (default 1000000)
#include "companydata/CompanyBackup.h"
#include "companydata/CompanyPack.h"
#include "database/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>

using namespace kor;

namespace {

// Builds a throwaway company in a temporary folder, then times backup, pack and a plain file copy
// on the same data. main hands one open Database first to fillCompany, which loads the rows
// through the SQLite handle beneath it, and afterwards to the backup and the pack. The order
// matters: the plain copy and the backup both work on the freshly filled file, before packing
// rewrites it. One timer is restarted between phases, so each figure covers its own phase alone.
const QString Title = QStringLiteral("Kor General Ledger");
constexpr int kAccounts = 500;

// On Linux ru_maxrss is in kilobytes and is a high-water mark for the whole process, so the figure
// covers the fill as well as the backup and the pack.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Accepts the three non-error codes because exec and prepare report SQLITE_OK while a finished
// INSERT step reports SQLITE_DONE.
void check(sqlite3 *h, int rc, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(h));
        std::exit(1);
    }
}

sqlite3 *nativeHandle(Database &db)
{
    const QVariant handle = db.connection().driver()->handle();
    // constData() is untyped, so the type name must be checked before the cast below.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        std::fprintf(stderr, "no SQLite handle\n");
        std::exit(1);
    }
    // The variant stores the pointer itself, hence the pointer to a pointer. The connection still
    // owns the handle, so callers must not close it.
    return *static_cast<sqlite3 *const *>(handle.constData());
}

void fillCompany(Database &db, int records)
{
    Record company(Database::layout(u"Company"));
    company.setValue(u"CompanyNo", 1);
    company.setValue(u"CompanyName", QStringLiteral("Benchmark Books"));
    company.setValue(u"FiscalYear", 2024);
    company.setValue(u"ApplicationVersion", QStringLiteral("2008.5"));
    db.insert(company);

    sqlite3 *h = nativeHandle(db);
    // One transaction spans both loops, so the rows share a single commit instead of one each.
    check(h, sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
    sqlite3_stmt *account = nullptr, *hist = nullptr;
    check(h,
          sqlite3_prepare_v2(h,
                             "INSERT INTO GLAccnt (GLAccountID, GLAccount, AccountName, AccountType) "
                             "VALUES (?, ?, ?, 1)",
                             -1, &account, nullptr),
          "prepare GLAccnt");
    for (int a = 1; a <= kAccounts; ++a) {
        const QByteArray number = QByteArray::number(1000 + a), name = "Account " + number;
        sqlite3_bind_int(account, 1, a);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, as number and name die at the end of each
        // pass.
        sqlite3_bind_text(account, 2, number.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(account, 3, name.constData(), -1, SQLITE_TRANSIENT);
        check(h, sqlite3_step(account), "insert GLAccnt");
        // A stepped statement must be reset before its parameters can be bound again.
        sqlite3_reset(account);
    }
    check(
        h,
        sqlite3_prepare_v2(h,
                           "INSERT INTO GLHist (GLHistID, GLAccountID, GLYear, GLPeriod, Source, TransType, "
                           "JVNumber, TransDate, Amount, TransDescription, JVID, Reconciled, Reconciling) "
                           "VALUES (?, ?, ?, ?, 'GL', 'JV', ?, ?, ?, 'Benchmark history line', ?, 0, 0)",
                           -1, &hist, nullptr),
        "prepare GLHist");
    // The fixed seed gives the same rows on every run; the unsigned arithmetic wraps at 32 bits by
    // design.
    quint32 seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 1; i <= records; ++i) {
        const int year = 2020 + int(next() % 4), period = 1 + int(next() % 12);
        // The period is padded to two digits, so period 4 of 2022 gives 2022-04-15.
        const QByteArray date =
            QStringLiteral("%1-%2-15").arg(year).arg(period, 2, 10, QChar(u'0')).toLatin1();
        sqlite3_bind_int(hist, 1, i);
        // The remainder 0 to 499 plus 1 always matches an account inserted above.
        sqlite3_bind_int(hist, 2, 1 + int(next() % kAccounts));
        sqlite3_bind_int(hist, 3, year);
        sqlite3_bind_int(hist, 4, period);
        // Integer division groups consecutive records under one JV: records 4 to 7 get number 1001
        // and JVID 1.
        sqlite3_bind_int(hist, 5, 1000 + i / 4);
        sqlite3_bind_text(hist, 6, date.constData(), -1, SQLITE_TRANSIENT);
        // Widened to a signed type before subtracting, so that amounts can go negative: the range
        // is -5,000,000 to 4,999,999.
        sqlite3_bind_int64(hist, 7, qint64(next() % 10'000'000) - 5'000'000);
        sqlite3_bind_int(hist, 8, i / 4);
        check(h, sqlite3_step(hist), "insert GLHist");
        sqlite3_reset(hist);
    }
    sqlite3_finalize(account);
    sqlite3_finalize(hist);
    check(h, sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), "commit");
}

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    // Declared before db, so the database object is destroyed before the folder is removed.
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("Company"));
    auto db = Database::createFolder(folder);

    QElapsedTimer t;
    t.start();
    fillCompany(*db, records);
    const double fill = seconds(t);
    const QString dataFile = folder + u'/' + Database::dataFileName();
    const double megabytes = double(QFileInfo(dataFile).size()) / (1024.0 * 1024.0);
    std::printf("GLHist records          %d (data file %.1f MB), written in %.2f s\n", records, megabytes,
                fill);

    // The floor: the same bytes copied as a plain file, with no engine in the way.
    t.restart();
    if (!QFile::copy(dataFile, tmp.filePath(QStringLiteral("plain-copy.DAT")))) return 1;
    const double plain = seconds(t);

    t.restart();
    const BackupResult backup = backupCompany(*db, tmp.filePath(QStringLiteral("Backup")), Title);
    const double backupTime = seconds(t);
    std::printf("backup                  %.2f s (%d files; plain file copy %.2f s, ratio %.1f)\n", backupTime,
                backup.filesCopied, plain, backupTime / plain);

    std::vector<double> stepTimes;
    t.restart();
    QElapsedTimer step;
    step.start();
    packCompany(*db, Title, [&](int) {
        // Stores the time since the previous progress call; step is separate from t, so the total
        // keeps running.
        stepTimes.push_back(seconds(step));
        step.restart();
    });
    const double pack = seconds(t);
    // Entry 0 of stepTimes is taken as preceding the first table, so a table at index 3 is read
    // from entry 4.
    const qsizetype glHist = packOrder().indexOf(QStringLiteral("GLHist"));
    std::printf("pack/repair             %.2f s (%zu progress steps; GLHist %.2f s, final compaction "
                "included in Logo %.2f s)\n",
                pack, stepTimes.size(), stepTimes.at(size_t(glHist) + 1), stepTimes.back());
    std::printf("data file after pack    %.1f MB\n", double(QFileInfo(dataFile).size()) / (1024.0 * 1024.0));
    std::printf("peak memory             %ld KB\n", peakKb());
    return 0;
}
