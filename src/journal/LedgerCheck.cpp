#include "journal/LedgerCheck.h"

#include "common/AccountKey.h"
#include "common/Money.h"

#include <map>
#include <unordered_map>

namespace kor {

namespace {

using Cell = std::tuple<AccountKey, int, int>; // key, year, period

std::optional<int> optionalId(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

QString describe(const Cell &c)
{
    const AccountKey &k = std::get<0>(c);
    auto part = [](const std::optional<int> &v) { return v ? QString::number(*v) : QStringLiteral("-"); };
    return QStringLiteral("account %1/%2/%3/%4, period %5/%6")
        .arg(k.GLAccountID)
        .arg(part(k.SubAccount1ID), part(k.SubAccount2ID), part(k.SubAccount3ID))
        .arg(std::get<2>(c))
        .arg(std::get<1>(c));
}

QString amount(qint64 units)
{
    return Money::fromUnits(units).toPlainString();
}

} // namespace

QStringList CheckLedger(Database &db)
{
    QStringList problems;

    std::map<Cell, qint64> totals;
    db.forEachRow(
        QStringLiteral("SELECT GLAccountID, SubAccount1ID, SubAccount2ID, SubAccount3ID, GLYear, Amount1, "
                       "Amount2, Amount3, Amount4, Amount5, Amount6, Amount7, Amount8, Amount9, Amount10, "
                       "Amount11, Amount12 FROM GLActual"),
        {}, [&](const QSqlRecord &r) {
            const AccountKey key{r.value(0).toInt(), optionalId(r.value(1)), optionalId(r.value(2)),
                                 optionalId(r.value(3))};
            for (int p = 1; p <= 12; ++p)
                if (const qint64 v = r.value(4 + p).toLongLong(); v != 0)
                    totals[{key, r.value(4).toInt(), p}] += v;
            return true;
        });
    std::map<Cell, qint64> history;
    db.forEachRow(
        QStringLiteral("SELECT GLAccountID, SubAccount1ID, SubAccount2ID, SubAccount3ID, GLYear, GLPeriod, "
                       "sum(Amount) FROM GLHist GROUP BY GLAccountID, SubAccount1ID, SubAccount2ID, "
                       "SubAccount3ID, GLYear, GLPeriod"),
        {}, [&](const QSqlRecord &r) {
            const AccountKey key{r.value(0).toInt(), optionalId(r.value(1)), optionalId(r.value(2)),
                                 optionalId(r.value(3))};
            if (const qint64 v = r.value(6).toLongLong(); v != 0)
                history[{key, r.value(4).toInt(), r.value(5).toInt()}] = v;
            return true;
        });
    for (const auto &[cell, total] : totals) {
        const auto h = history.find(cell);
        const qint64 sum = h == history.end() ? 0 : h->second;
        if (sum != total)
            problems
                << QStringLiteral("%1: total %2, history %3").arg(describe(cell), amount(total), amount(sum));
    }
    for (const auto &[cell, sum] : history)
        if (!totals.contains(cell))
            problems << QStringLiteral("%1: total 0, history %2").arg(describe(cell), amount(sum));

    // Posted JVs with lines must have history; unposted ones must have none.
    // History is counted per JV in one pass: it has no index by JVID, and a
    // count per JV would read it once for every JV.
    std::unordered_map<int, qint64> records;
    db.forEachRow(QStringLiteral("SELECT JVID, count(*) FROM GLHist WHERE JVID IS NOT NULL GROUP BY JVID"),
                  {}, [&](const QSqlRecord &r) {
                      records[r.value(0).toInt()] = r.value(1).toLongLong();
                      return true;
                  });
    struct Lines
    {
        qint64 count = 0, balance = 0;
    };
    std::unordered_map<int, Lines> lines;
    db.forEachRow(QStringLiteral("SELECT JVID, count(*), sum(GLAmount) FROM JVDet GROUP BY JVID"), {},
                  [&](const QSqlRecord &r) {
                      lines[r.value(0).toInt()] = {r.value(1).toLongLong(), r.value(2).toLongLong()};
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
            if (posted && own.balance != 0)
                problems << jv + QStringLiteral(": posted but out of balance by %1").arg(amount(own.balance));
            return true;
        });
    return problems;
}

} // namespace kor
