#include "journal/LedgerCheck.h"

#include "common/AccountKey.h"
#include "common/Money.h"
#include "database/KorTables.h"

#include <QSet>

#include <map>
#include <unordered_map>

namespace kor {

namespace {

using Cell = std::tuple<AccountKey, int, int>; // key, year, period

std::optional<int> optionalId(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

AccountKey keyOf(const QSqlRecord &r)
{
    return {r.value(0).toInt(), optionalId(r.value(1)), optionalId(r.value(2)), optionalId(r.value(3))};
}

QString describe(const AccountKey &k)
{
    auto part = [](const std::optional<int> &v) { return v ? QString::number(*v) : QStringLiteral("-"); };
    return QStringLiteral("account %1/%2/%3/%4")
        .arg(k.GLAccountID)
        .arg(part(k.SubAccount1ID), part(k.SubAccount2ID), part(k.SubAccount3ID));
}

QString describe(const Cell &c)
{
    return QStringLiteral("%1, period %2/%3")
        .arg(describe(std::get<0>(c)))
        .arg(std::get<2>(c))
        .arg(std::get<1>(c));
}

QString amount(Money m)
{
    return m.toPlainString();
}

// A sum of stored amounts that refuses to wrap: a sum beyond the range is
// reported rather than computed.
struct Sum
{
    Money value;
    bool overflow = false;
    void add(Money m)
    {
        if (overflow) return;
        try {
            value += m;
        } catch (const MoneyOverflowError &) {
            overflow = true;
        }
    }
    QString text() const { return overflow ? QStringLiteral("beyond the range of amounts") : amount(value); }
    friend bool operator==(const Sum &, const Sum &) = default;
};

// Currency values another program stored as something other than a whole
// number of ten-thousandths (a floating-point or text value). Only SQLite
// can hold them: the server's columns take whole numbers only.
void findNonIntegerMoney(Database &db, QStringList &problems)
{
    if (!db.dialect().isSqlite()) return;
    std::vector<const TableLayout *> tables;
    for (const TableLayout &t : companyTables())
        tables.push_back(&t);
    for (const TableLayout &t : korTables())
        tables.push_back(&t);
    for (const TableLayout *table : tables) {
        const TableLayout &t = *table;
        QStringList odd;
        for (const FieldDef &f : t.fields)
            if (f.type == FieldType::Currency)
                odd << QStringLiteral("sum(typeof(%1) NOT IN ('integer', 'null'))")
                           .arg(db.dialect().column(f));
        if (odd.isEmpty()) continue;
        const auto rows =
            db.query(QStringLiteral("SELECT %1 FROM %2").arg(odd.join(u','), db.dialect().table(t)), {});
        int at = 0;
        for (const FieldDef &f : t.fields) {
            if (f.type != FieldType::Currency) continue;
            if (const qint64 n = rows.empty() ? 0 : rows.front().value(at).toLongLong(); n > 0)
                problems << QStringLiteral("%1.%2: %3 value(s) that are not whole amounts (written by "
                                           "another program)")
                                .arg(t.name, f.name)
                                .arg(n);
            ++at;
        }
    }
}

// The IDs of a chart table, to find totals and history of accounts that
// do not exist.
QSet<int> idsOf(Database &db, const QString &table, const QString &idField)
{
    QSet<int> ids;
    db.forEachRow(QStringLiteral("SELECT %1 FROM %2").arg(idField, table), {}, [&](const QSqlRecord &r) {
        ids.insert(r.value(0).toInt());
        return true;
    });
    return ids;
}

// A closed year's carry-forward must still equal the year it closed: each
// account's closing balance (opening plus the twelve periods) is the next
// year's opening, revenue, expense and retained earnings close to zero, and
// the retained earnings account's row without sub-accounts opens with their
// sum. Checked for every year before the fiscal year whose next year has
// rows too; a JV posted into a closed year shows here.
void findStaleCarryForwards(Database &db, QStringList &problems)
{
    const std::optional<Record> company = db.findByKey(u"Company", {1});
    const int fiscalYear = company ? company->integer(u"FiscalYear").value_or(0) : 0;
    if (fiscalYear <= 0) return;
    struct Row
    {
        Sum opening;
        Sum closing;
        bool account = false; // the account exists
        int type = 0;
        bool retained = false;
    };
    std::map<int, std::map<AccountKey, Row>> years;
    QString sql = QStringLiteral("SELECT a.GLAccountID, a.SubAccount1ID, a.SubAccount2ID, a.SubAccount3ID, "
                                 "a.GLYear, g.GLAccountID, g.AccountType, g.RetainedEarnings, a.OpeningBal");
    for (int p = 1; p <= 12; ++p)
        sql += QStringLiteral(", a.Amount%1").arg(p);
    sql += QStringLiteral(" FROM GLActual a LEFT JOIN GLAccnt g ON g.GLAccountID = a.GLAccountID "
                          "WHERE a.GLYear <= :fy");
    db.forEachRow(sql, {{QStringLiteral("fy"), fiscalYear}}, [&](const QSqlRecord &r) {
        Row row;
        row.account = !r.value(5).isNull();
        row.type = r.value(6).toInt();
        row.retained = r.value(7).toBool();
        for (int c = 8; c < 21; ++c) {
            std::optional<Money> v;
            if (Money::fromStored(r.value(c), &v) && v) {
                row.closing.add(*v);
                if (c == 8) row.opening.add(*v);
            }
        }
        years[r.value(4).toInt()][keyOf(r)] = row;
        return true;
    });
    const std::vector<QSqlRecord> retainedAccounts = db.query(
        QStringLiteral("SELECT GLAccountID FROM GLAccnt WHERE AccountType = 5 AND RetainedEarnings = :yes"),
        {{QStringLiteral("yes"), true}});
    for (const auto &[year, rows] : years) {
        if (year >= fiscalYear) break;
        const auto next = years.find(year + 1);
        if (next == years.end()) continue;
        std::map<AccountKey, Sum> expected;
        Sum income;
        for (const auto &[key, row] : rows) {
            if (!row.account) continue;
            if (row.type == 3 || row.type == 4 || (row.type == 5 && row.retained)) {
                if (row.closing.overflow)
                    income.overflow = true;
                else
                    income.add(row.closing.value);
                expected[key] = Sum{};
            } else {
                expected[key] = row.closing;
            }
        }
        // Several retained earnings accounts, or none: year-end refuses, so
        // nothing says where the result went.
        if (retainedAccounts.size() == 1)
            expected[AccountKey{retainedAccounts.front().value(0).toInt(), {}, {}, {}}] = income;
        for (const auto &[key, want] : expected) {
            const auto found = next->second.find(key);
            const Sum have = found == next->second.end() ? Sum{} : found->second.opening;
            if (!(have == want) || want.overflow)
                problems << QStringLiteral(
                                "%1: opening balance of %2 is %3, but %4 closed at %5 (carry-forward)")
                                .arg(describe(key))
                                .arg(year + 1)
                                .arg(have.text())
                                .arg(year)
                                .arg(want.text());
        }
    }
}

// Every period's total in GLActual, by account, year and period; zero
// totals are left out.
std::map<Cell, Sum> readTotals(Database &db)
{
    std::map<Cell, Sum> totals;
    db.forEachRow(
        QStringLiteral("SELECT GLAccountID, SubAccount1ID, SubAccount2ID, SubAccount3ID, GLYear, Amount1, "
                       "Amount2, Amount3, Amount4, Amount5, Amount6, Amount7, Amount8, Amount9, Amount10, "
                       "Amount11, Amount12 FROM GLActual"),
        {}, [&](const QSqlRecord &r) {
            const AccountKey key = keyOf(r);
            for (int p = 1; p <= 12; ++p) {
                std::optional<Money> v;
                if (Money::fromStored(r.value(4 + p), &v) && v && !v->isZero())
                    totals[{key, r.value(4).toInt(), p}].add(*v);
            }
            return true;
        });
    return totals;
}

// The history summed by account, year and period; zero sums are left out.
// Summed here, not by the engine: SQLite's sum() stops the whole query on an
// overflow, and a damaged file is what this must report.
std::map<Cell, Sum> sumHistory(Database &db)
{
    std::map<Cell, Sum> history;
    db.forEachRow(QStringLiteral("SELECT GLAccountID, SubAccount1ID, SubAccount2ID, SubAccount3ID, GLYear, "
                                 "GLPeriod, Amount FROM GLHist"),
                  {}, [&](const QSqlRecord &r) {
                      std::optional<Money> v;
                      if (Money::fromStored(r.value(6), &v) && v)
                          history[{keyOf(r), r.value(4).toInt(), r.value(5).toInt()}].add(*v);
                      return true;
                  });
    std::erase_if(history, [](const auto &h) { return !h.second.overflow && h.second.value.isZero(); });
    return history;
}

// Every period total must equal the sum of its history.
void findTotalsUnlikeHistory(const std::map<Cell, Sum> &totals, const std::map<Cell, Sum> &history,
                             QStringList &problems)
{
    for (const auto &[cell, total] : totals) {
        const auto h = history.find(cell);
        const Sum sum = h == history.end() ? Sum{} : h->second;
        if (!(sum == total) || total.overflow)
            problems
                << QStringLiteral("%1: total %2, history %3").arg(describe(cell), total.text(), sum.text());
    }
    for (const auto &[cell, sum] : history)
        if (!totals.contains(cell))
            problems << QStringLiteral("%1: total 0, history %2").arg(describe(cell), sum.text());
}

// Totals and history must belong to accounts that exist.
void findOrphans(Database &db, const std::map<Cell, Sum> &totals, const std::map<Cell, Sum> &history,
                 QStringList &problems)
{
    const QSet<int> accounts = idsOf(db, QStringLiteral("GLAccnt"), QStringLiteral("GLAccountID"));
    std::array<QSet<int>, 3> subs;
    for (int level = 1; level <= 3; ++level)
        subs[size_t(level - 1)] =
            idsOf(db, QStringLiteral("GLAcSub%1").arg(level), QStringLiteral("SubAccountID"));
    auto missing = [&](const AccountKey &k) {
        if (!accounts.contains(k.GLAccountID)) return true;
        for (int level = 1; level <= 3; ++level)
            if (const auto id = k.subAccountID(level); id && !subs[size_t(level - 1)].contains(*id))
                return true;
        return false;
    };
    std::map<AccountKey, QStringList> orphans;
    for (const auto &[cell, total] : totals)
        if (missing(std::get<0>(cell)) && orphans[std::get<0>(cell)].isEmpty())
            orphans[std::get<0>(cell)] << QStringLiteral("totals");
    for (const auto &[cell, sum] : history)
        if (missing(std::get<0>(cell)) && !orphans[std::get<0>(cell)].contains(QStringLiteral("history")))
            orphans[std::get<0>(cell)] << QStringLiteral("history");
    for (const auto &[key, what] : orphans)
        problems << QStringLiteral("%1: %2 for an account that does not exist")
                        .arg(describe(key), what.join(QStringLiteral(" and ")));
}

// Posted JVs with lines must have history and balance; unposted ones must
// have none. History is counted per JV in one pass: it has no index by JVID,
// and a count per JV would read it once for every JV.
void findJVsUnlikeTheirHistory(Database &db, QStringList &problems)
{
    std::unordered_map<int, qint64> records;
    db.forEachRow(QStringLiteral("SELECT JVID, count(*) FROM GLHist WHERE JVID IS NOT NULL GROUP BY JVID"),
                  {}, [&](const QSqlRecord &r) {
                      records[r.value(0).toInt()] = r.value(1).toLongLong();
                      return true;
                  });
    struct Lines
    {
        qint64 count = 0;
        Sum balance;
    };
    std::unordered_map<int, Lines> lines;
    db.forEachRow(QStringLiteral("SELECT JVID, GLAmount FROM JVDet"), {}, [&](const QSqlRecord &r) {
        Lines &l = lines[r.value(0).toInt()];
        ++l.count;
        std::optional<Money> v;
        if (Money::fromStored(r.value(1), &v) && v) l.balance.add(*v);
        return true;
    });
    db.forEachRow(
        QStringLiteral("SELECT JVID, JVNumber, GLPeriod, GLYear, Posted FROM JV ORDER BY JVID"), {},
        [&](const QSqlRecord &r) {
            const int id = r.value(0).toInt();
            const QString jv = QStringLiteral("JV %1 (%2/%3)")
                                   .arg(r.value(1).toInt())
                                   .arg(r.value(2).toInt())
                                   .arg(r.value(3).toInt());
            const bool posted = r.value(4).toBool();
            const auto h = records.find(id);
            const qint64 history = h == records.end() ? 0 : h->second;
            const auto l = lines.find(id);
            const Lines own = l == lines.end() ? Lines{} : l->second;
            if (posted && own.count > 0 && history == 0)
                problems << jv + QStringLiteral(": posted but has no history");
            if (!posted && history > 0)
                problems << jv + QStringLiteral(": unposted but has %1 history records").arg(history);
            if (posted && (own.balance.overflow || !own.balance.value.isZero()))
                problems << jv + QStringLiteral(": posted but out of balance by %1").arg(own.balance.text());
            return true;
        });
}

} // namespace

QStringList checkLedger(Database &db)
{
    QStringList problems;
    findNonIntegerMoney(db, problems);
    findStaleCarryForwards(db, problems);
    const std::map<Cell, Sum> totals = readTotals(db);
    const std::map<Cell, Sum> history = sumHistory(db);
    findTotalsUnlikeHistory(totals, history, problems);
    findOrphans(db, totals, history, problems);
    findJVsUnlikeTheirHistory(db, problems);
    return problems;
}

} // namespace kor
