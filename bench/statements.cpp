// One financial statement for one period over the period totals of a book
// of 1,000,000 JVs on a 500-account chart (target: computing and validating
// each under 10 ms, page layout excluded). Statements read only the period
// totals, so the book's totals are written as posting would leave them.
// Usage: statements [JV count] (default 1000000)
#include "BenchBook.h"
#include "database/Database.h"
#include "statements/AutoCreate.h"
#include "statements/StatementComputation.h"
#include "statements/StatementStore.h"
#include "statements/StatementValidation.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

using namespace kor;
using namespace kor::bench;

namespace {

// The chart (types spread over the five kinds) and the GLActual rows that
// posting the JVs would write: one per account and year.
void loadTotals(const QString &folder, const std::vector<Jv> &jvs)
{
    std::map<std::pair<int, int>, std::array<qint64, 12>> totals;
    for (const Jv &jv : jvs)
        for (int l = 0; l < 4; ++l)
            totals[{jv.accounts[l], jv.year}][size_t(jv.period - 1)] += jv.amounts[l];
    sqlite3 *h = openRaw(folder);
    exec(h, "BEGIN");
    sqlite3_stmt *acc = nullptr, *act = nullptr;
    sqlite3_prepare_v2(
        h, "INSERT INTO GLAccnt (GLAccountID, GLAccount, AccountName, AccountType) VALUES (?,?,?,?)", -1,
        &acc, nullptr);
    for (int id = 1; id <= kAccounts; ++id) {
        const QByteArray number = QByteArray::number(1000 + id * 10);
        const QByteArray name = "Account " + QByteArray::number(id);
        sqlite3_bind_int(acc, 1, id);
        sqlite3_bind_text(acc, 2, number.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(acc, 3, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(acc, 4, 1 + (id - 1) * 5 / kAccounts);
        sqlite3_step(acc);
        sqlite3_reset(acc);
    }
    sqlite3_prepare_v2(
        h,
        "INSERT INTO GLActual (GLAccountID, GLYear, ActualBudget, Amount1, Amount2, Amount3, Amount4, "
        "Amount5, Amount6, Amount7, Amount8, Amount9, Amount10, Amount11, Amount12) "
        "VALUES (?,?,'A',?,?,?,?,?,?,?,?,?,?,?,?)",
        -1, &act, nullptr);
    for (const auto &[key, amounts] : totals) {
        sqlite3_bind_int(act, 1, key.first);
        sqlite3_bind_int(act, 2, key.second);
        for (int p = 0; p < 12; ++p)
            sqlite3_bind_int64(act, 3 + p, amounts[size_t(p)]);
        sqlite3_step(act);
        sqlite3_reset(act);
    }
    sqlite3_finalize(acc);
    sqlite3_finalize(act);
    exec(h, "COMMIT");
    sqlite3_close(h);
}

// Best of `runs` timings in milliseconds.
template <class F> double best(int runs, F &&f)
{
    double fastest = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        fastest = std::min(fastest, t.nsecsElapsed() / 1e6);
    }
    return fastest;
}

} // namespace

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("company"));
    Database::createFolder(folder);
    loadTotals(folder, makeJvs(count));

    auto db = Database::openFolder(folder);
    StatementStore store(*db);
    const std::vector<ChartAccount> chart = readChart(*db);
    const int income =
        store.create(generateStatement(StatementKind::IncomeStatement, {}, {}, chart).definition);
    const int balance = store.create(
        generateStatement(StatementKind::BalanceSheet, {}, ColumnFormats::BalanceCompareYear, chart)
            .definition);

    for (const auto &[name, id] :
         {std::pair{"income statement", income}, std::pair{"balance sheet", balance}}) {
        size_t lines = 0;
        const double compute = best(20, [&, id = id] {
            lines = computeStatement(*db, StatementRun{id, 6, 2006, {0, 0, 0}, QString()}).lines.size();
        });
        bool passed = false;
        const double validate = best(20, [&, id = id] { passed = validateStatement(*db, id).passed(); });
        std::printf("%s (%zu lines, %d JVs): compute %.2f ms, validate %.2f ms (%s)\n", name, lines, count,
                    compute, validate, passed ? "passes" : "FAILS");
    }
    return 0;
}
