// A generated book for the benchmarks: JVs of four balanced lines over 500
// accounts and three years, written straight into a company's tables as
// unposted JVs, faster than any service would.
#pragma once

#include "database/SqliteFolding.h"

#include <QByteArray>
#include <QString>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kor::bench {

// Turns a JV count into the same list of balanced JVs on each run and loads such a list into
// company.DAT over a raw SQLite connection. makeJvs works in memory from a fixed seed; loadJvs
// takes its result, opens the file and writes JVs, lines and accounts in one transaction. The
// tables must already exist, as the loading only inserts.
constexpr int kAccounts = 500;
constexpr int kYears = 3;

struct Jv
{
    int year, period;
    int accounts[4];
    qint64 amounts[4];
};

inline std::vector<Jv> makeJvs(int count)
{
    std::vector<Jv> jvs;
    jvs.reserve(size_t(count));
    quint32 seed = 12345;
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every platform. Each
    // draw depends on those before it: adding, dropping or moving a call changes the data that
    // follows and makes timings hard to compare.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < count; ++i) {
        Jv jv{};
        jv.year = 2004 + int(next() % kYears);
        jv.period = 1 + int(next() % 12);
        const qint64 a = 1 + next() % 1'000'000, b = 1 + next() % 1'000'000;
        for (int l = 0; l < 4; ++l)
            jv.accounts[l] = 1 + int(next() % kAccounts);
        // The lines cancel in pairs: a = 300 and b = 50 give 300, 50, -300 and -50, which sum to
        // 0.
        jv.amounts[0] = a;
        jv.amounts[1] = b;
        jv.amounts[2] = -a;
        jv.amounts[3] = -b;
        jvs.push_back(jv);
    }
    return jvs;
}

inline sqlite3 *openRaw(const QString &folder)
{
    sqlite3 *h = nullptr;
    sqlite3_open((folder + "/company.DAT").toUtf8().constData(), &h);
    // SQLite keeps collations per connection, so this handle needs its own registration before a
    // statement uses the folded one.
    registerFoldedCollation(h);
    sqlite3_exec(h, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-65536;", nullptr,
                 nullptr, nullptr);
    return h;
}

inline void exec(sqlite3 *h, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err);
        std::exit(1);
    }
}

// The accounts the JVs name, as one INSERT.
inline QByteArray accountsSql()
{
    QByteArray sql = "INSERT INTO GLAccnt (GLAccountID, GLAccount, AccountName, AccountType) VALUES ";
    for (int a = 1; a <= kAccounts; ++a)
        sql += (a > 1 ? "," : "") + QByteArray("(") + QByteArray::number(a) + ",'" + QByteArray::number(a) +
               "','Account " + QByteArray::number(a) + "',1)";
    return sql;
}

// The unposted JVs and their accounts, written straight into the tables.
inline void loadJvs(const QString &folder, const std::vector<Jv> &jvs)
{
    sqlite3 *h = openRaw(folder);
    // Without one enclosing transaction each insert would commit, and under synchronous=FULL sync
    // to disk, by itself.
    exec(h, "BEGIN");
    sqlite3_stmt *jv = nullptr, *det = nullptr;
    sqlite3_prepare_v2(
        h,
        "INSERT INTO JV (JVID, GLYear, GLPeriod, JVNumber, Source, TransType, TransDate, "
        "TransDescription, JVAmount, Posted, AutoReverse) VALUES (?,?,?,?,'GL','JV','2004-01-15',"
        "'Benchmark JV',?,0,0)",
        -1, &jv, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO JVDet (JVID, Seq, GLAccountID, GLAmount) VALUES (?,?,?,?)", -1, &det,
                       nullptr);
    for (size_t i = 0; i < jvs.size(); ++i) {
        sqlite3_bind_int(jv, 1, int(i + 1));
        sqlite3_bind_int(jv, 2, jvs[i].year);
        sqlite3_bind_int(jv, 3, jvs[i].period);
        sqlite3_bind_int(jv, 4, int(1001 + i));
        // The JV's amount is the sum of its two positive lines.
        sqlite3_bind_int64(jv, 5, jvs[i].amounts[0] + jvs[i].amounts[1]);
        sqlite3_step(jv);
        // A stepped statement must be reset before new values can be bound to it.
        sqlite3_reset(jv);
        for (int l = 0; l < 4; ++l) {
            sqlite3_bind_int(det, 1, int(i + 1));
            sqlite3_bind_int(det, 2, l + 1);
            sqlite3_bind_int(det, 3, jvs[i].accounts[l]);
            sqlite3_bind_int64(det, 4, jvs[i].amounts[l]);
            sqlite3_step(det);
            sqlite3_reset(det);
        }
    }
    // sqlite3_close refuses with SQLITE_BUSY while a prepared statement is left, so both go first.
    sqlite3_finalize(jv);
    sqlite3_finalize(det);
    exec(h, accountsSql().constData());
    exec(h, "COMMIT");
    sqlite3_close(h);
}

} // namespace kor::bench
