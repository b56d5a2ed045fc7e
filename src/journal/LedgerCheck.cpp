#include "journal/LedgerCheck.h"

#include "common/AccountKey.h"
#include "common/Money.h"

#include <map>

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

QString amount(qint64 units) { return Money::fromUnits(units).toPlainString(); }

} // namespace

QStringList CheckLedger(Database &db)
{
    QStringList problems;

    std::map<Cell, qint64> totals;
    db.forEachRow(QStringLiteral("SELECT GLAccountID, SubAccount1ID, SubAccount2ID, SubAccount3ID, GLYear, Amount1, "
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
    db.forEachRow(QStringLiteral("SELECT GLAccountID, SubAccount1ID, SubAccount2ID, SubAccount3ID, GLYear, GLPeriod, "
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
            problems << QStringLiteral("%1: total %2, history %3").arg(describe(cell), amount(total), amount(sum));
    }
    for (const auto &[cell, sum] : history)
        if (!totals.contains(cell))
            problems << QStringLiteral("%1: total 0, history %2").arg(describe(cell), amount(sum));

    // Posted JVs with lines must have history; unposted ones must have none.
    db.forEachRow(QStringLiteral("SELECT j.JVNumber, j.GLPeriod, j.GLYear, j.Posted, "
                                 "(SELECT count(*) FROM GLHist h WHERE h.JVID = j.JVID) AS records, "
                                 "(SELECT count(*) FROM JVDet d WHERE d.JVID = j.JVID) AS lines, "
                                 "(SELECT sum(d.GLAmount) FROM JVDet d WHERE d.JVID = j.JVID) AS balance "
                                 "FROM JV j ORDER BY j.JVID"),
                  {}, [&](const QSqlRecord &r) {
                      const QString jv = QStringLiteral("JV %1 (%2/%3)")
                                             .arg(r.value(0).toInt())
                                             .arg(r.value(1).toInt())
                                             .arg(r.value(2).toInt());
                      const bool posted = r.value(3).toBool();
                      const qint64 records = r.value(4).toLongLong(), lines = r.value(5).toLongLong();
                      const qint64 balance = r.value(6).toLongLong();
                      if (posted && lines > 0 && records == 0)
                          problems << jv + QStringLiteral(": posted but has no history");
                      if (!posted && records > 0)
                          problems << jv + QStringLiteral(": unposted but has %1 history records").arg(records);
                      if (posted && balance != 0)
                          problems << jv + QStringLiteral(": posted but out of balance by %1").arg(amount(balance));
                      return true;
                  });
    return problems;
}

} // namespace kor
