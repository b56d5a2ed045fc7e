/*
 * Computes a stored statement for one period. Amounts are read per account into arrays of an
 * opening balance and twelve periods, then summed over each line's account ranges. Totals add the
 * raw sums of the details linked to them; only then are signs turned and the figures for the
 * period derived. An overflow leaves the arithmetic as FigureOverflow, naming the figure, and
 * becomes a StatementOverflowError where the line's heading is known.
 */
#include "statements/StatementComputation.h"

#include "database/Database.h"
#include "database/StoredMoney.h"
#include "statements/StatementRows.h"
#include "statements/StatementStore.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace kor {

namespace {

using Slots = std::array<Money, 13>; // [0] opening balance, [1..12] periods

// A sum that left the range of Money, with the figure it was adding up;
// computeStatement adds the line it was computing.
struct FigureOverflow
{
    // Points to a string literal at each throw, so it stays valid while the exception travels.
    const char *figure;
};

const char LargestAmount[] = "922,337,203,685,477.5807";

[[noreturn]] void throwLineOverflow(const QString &heading, const char *figure)
{
    throw StatementOverflowError(QStringLiteral("The statement line '%1' cannot be computed: its %2 go past "
                                                "the largest amount, %3.")
                                     .arg(heading, QLatin1String(figure), QLatin1String(LargestAmount)));
}

// On overflow the slots before the failing one are already added, so `to` must not be used after
// the exception.
void addSlots(Slots &to, const Slots &from, const char *figure)
{
    try {
        for (size_t i = 0; i < 13; ++i)
            to[i] += from[i];
    } catch (const MoneyOverflowError &) {
        throw FigureOverflow{figure};
    }
}

// Holds the signs as stored; the turning for display happens in computeStatement. The budget slots
// stay zero when the format needs no budget.
struct AmountSet
{
    Slots a{}; // actual, report year
    Slots l{}; // actual, year before
    Slots b{}; // budget, report year

    AmountSet &operator+=(const AmountSet &o)
    {
        addSlots(a, o.a, "actual amounts");
        addSlots(l, o.l, "last year's amounts");
        addSlots(b, o.b, "budget amounts");
        return *this;
    }
};

void negate(Slots &s)
{
    for (Money &m : s)
        m = -m;
}

// Both ends count. From 0 the opening balance is included, from 1 it is not: for period 3, sum(s,
// 0, 3) is the balance and sum(s, 1, 3) the year to date.
Money sum(const Slots &s, int from, int to)
{
    Money total;
    for (int i = from; i <= to; ++i)
        total += s[size_t(i)];
    return total;
}

// The sub-account levels chosen for the run: a row passes when each chosen
// level's ID equals it, so rows without sub-accounts drop out.
struct SubAccountFilter
{
    QString condition; // " AND (SubAccount1ID = ?)" ...
    std::vector<QVariant> binds;
};

// IDs 5, 0 and 7 give conditions on levels 1 and 3 with the binds 5 and 7, since an ID of 0 or
// less means the level is not chosen. The text starts with AND, so it can only follow an existing
// WHERE condition.
SubAccountFilter filterOf(const StatementRun &run)
{
    SubAccountFilter f;
    for (int level = 0; level < 3; ++level) {
        if (run.subAccountIds[level] <= 0) continue;
        f.condition += QStringLiteral(" AND (SubAccount%1ID = ?)").arg(level + 1);
        f.binds.push_back(run.subAccountIds[level]);
    }
    return f;
}

struct ChartEntry
{
    // UTF-8 bytes, so that sorting and range limits in sumRanges compare the same way.
    QByteArray number;
    int id = 0;
};

// The amounts of every account of the two years, keyed by GLAccountID:
// each GLActual (GLBudget) row is read once.
void readAmounts(Database &db, const QString &table, const StatementRun &run, const SubAccountFilter &filter,
                 bool budget, const std::vector<ChartEntry> &chart, std::unordered_map<int, AmountSet> &sets)
{
    // The column order matters below: ID at 0, year at 1, opening balance at 2 and the periods at
    // 3 to 14, which is what value(2 + i) reads.
    QString sql = QStringLiteral("SELECT GLAccountID, GLYear, OpeningBal");
    for (int k = 1; k <= 12; ++k)
        sql += QStringLiteral(", Amount%1").arg(k);
    sql += QStringLiteral(" FROM %1 WHERE GLYear BETWEEN ? AND ?").arg(table) + filter.condition;
    // Actual amounts also need the year before for the comparisons, the budget only the report
    // year. The years are bound first because their placeholders precede the filter's.
    std::vector<QVariant> binds{budget ? run.year : run.year - 1, run.year};
    binds.insert(binds.end(), filter.binds.begin(), filter.binds.end());
    forEachStatementRow(db, sql, binds, [&](const Database::Statement &row) {
        // The first row of an account creates a zero set. Further rows for the same account and
        // year, such as those of other sub-accounts, are added to it.
        AmountSet &set = sets[row.value(0).toInt()];
        const bool reportYear = row.value(1).toInt() == run.year;
        Slots &target = budget ? set.b : (reportYear ? set.a : set.l);
        try {
            for (int i = 0; i < 13; ++i)
                target[size_t(i)] +=
                    readAmount(row.value(2 + i), table,
                               i == 0 ? QStringLiteral("OpeningBal") : QStringLiteral("Amount%1").arg(i),
                               [&] {
                                   return QStringLiteral("GLAccountID %1, GLYear %2")
                                       .arg(row.value(0).toInt())
                                       .arg(row.value(1).toInt());
                               })
                        .value_or(Money());
        } catch (const MoneyOverflowError &) {
            // The chart is searched only to word the error. An account missing from it is named by
            // its ID.
            const int id = row.value(0).toInt();
            const auto entry =
                std::find_if(chart.begin(), chart.end(), [id](const ChartEntry &e) { return e.id == id; });
            throw StatementOverflowError(
                QStringLiteral("The %1 amounts of account %2 for %3 add up past the "
                               "largest amount, %4.")
                    .arg(budget ? QStringLiteral("budget") : QStringLiteral("actual"))
                    .arg(entry == chart.end() ? QString::number(id) : QString::fromUtf8(entry->number))
                    .arg(row.value(1).toInt())
                    .arg(QLatin1String(LargestAmount)));
        }
    });
}

// Per Seq: the raw amounts of the line's ranges (an account covered twice counts twice).
std::map<int, AmountSet> sumRanges(const StatementDefinition &def, std::vector<ChartEntry> chart,
                                   const std::unordered_map<int, AmountSet> &amounts)
{
    // The binary search below needs this byte order. The chart is taken by value, so sorting
    // leaves the caller's order alone.
    std::sort(chart.begin(), chart.end(),
              [](const ChartEntry &x, const ChartEntry &y) { return x.number < y.number; });
    std::map<int, AmountSet> sums;
    const AmountSet none;
    for (const StatementRange &r : def.ranges)
        try {
            // Ranges with the same Seq add up in one entry, which exists even if none of them
            // covers an account.
            AmountSet &sum = sums[r.seq];
            const QByteArray from = r.range.from.toUtf8();
            // An empty upper end means the single account `from`.
            const QByteArray to = r.range.to.isEmpty() ? from : r.range.to.toUtf8();
            auto it =
                std::lower_bound(chart.begin(), chart.end(), from,
                                 [](const ChartEntry &e, const QByteArray &key) { return e.number < key; });
            // The upper end is included and neither end has to exist: with accounts 1000, 2000 and
            // 3000, the range 1500 to 3000 covers the last two. A range whose end lies before its
            // start covers nothing.
            for (; it != chart.end() && !(to < it->number); ++it) {
                const auto found = amounts.find(it->id);
                // An account without rows in the years read adds zero.
                sum += found == amounts.end() ? none : found->second;
            }
        } catch (const FigureOverflow &o) {
            // A range may name a Seq that has no line, and the error then carries an empty
            // heading.
            const StatementLine *line = def.lineBySeq(r.seq);
            throwLineOverflow(line ? line->heading : QString(), o.figure);
        }
    return sums;
}

// `m` indexes the slots directly and must be 1 to 12, which computeStatement checks. The period
// before period 1 is period 12 of the year before, so it comes from s.l. The ten base figures are
// filled for every format.
void fill(ComputedLine &line, const AmountSet &s, int m, const QString &format)
{
    // Each figure names itself when its sum or difference overflows.
    const auto set = [&line](StatementField f, const char *figure, const auto &compute) {
        try {
            line.fields[size_t(f)] = compute();
        } catch (const MoneyOverflowError &) {
            throw FigureOverflow{figure};
        }
    };
    using F = StatementField;
    set(F::ActChgThisMon, "actual amounts of the period", [&] { return s.a[size_t(m)]; });
    set(F::ActChgLastMon, "actual amounts of the period before",
        [&] { return m == 1 ? s.l[12] : s.a[size_t(m - 1)]; });
    set(F::ActChgThisMonLastYr, "actual amounts of the period last year", [&] { return s.l[size_t(m)]; });
    set(F::ActChgYTD, "actual amounts of the year to date", [&] { return sum(s.a, 1, m); });
    set(F::ActChgYTDLastYr, "actual amounts of the year to date last year", [&] { return sum(s.l, 1, m); });
    set(F::ActBalThisMon, "actual amounts of the balance", [&] { return sum(s.a, 0, m); });
    set(F::ActBalThisMonLastYr, "actual amounts of the balance last year", [&] { return sum(s.l, 0, m); });
    set(F::BudChgThisMon, "budget amounts of the period", [&] { return s.b[size_t(m)]; });
    set(F::BudChgYTD, "budget amounts of the year to date", [&] { return sum(s.b, 1, m); });
    set(F::BudBalThisMon, "budget amounts of the balance", [&] { return sum(s.b, 0, m); });
    // Dereferences a field that must already be set, so the variances come after the base figures.
    auto v = [&line](StatementField f) { return *line.value(f); };
    const auto variance = [&](StatementField f, StatementField x, StatementField y) {
        set(f, "variance figures", [&] { return v(x) - v(y); });
    };
    // Variance1 and Variance2 mean different pairs in each format, always first minus second:
    // actual 120 against budget 100 gives 20. The simple formats have none. The pairs must agree
    // with the columns listed in statementColumnsOf.
    if (format == ColumnFormats::NetCompareMonth) {
        variance(F::Variance1, F::ActChgThisMon, F::ActChgLastMon);
    } else if (format == ColumnFormats::NetCompareYear) {
        variance(F::Variance1, F::ActChgThisMon, F::ActChgThisMonLastYr);
        variance(F::Variance2, F::ActChgYTD, F::ActChgYTDLastYr);
    } else if (format == ColumnFormats::NetCompareBudget) {
        variance(F::Variance1, F::ActChgThisMon, F::BudChgThisMon);
        variance(F::Variance2, F::ActChgYTD, F::BudChgYTD);
    } else if (format == ColumnFormats::BalanceCompareYear) {
        variance(F::Variance1, F::ActBalThisMon, F::ActBalThisMonLastYr);
    } else if (format == ColumnFormats::BalanceCompareBudget) {
        variance(F::Variance1, F::ActBalThisMon, F::BudBalThisMon);
    }
}

} // namespace

// The list order is the column order, and a field not listed is not shown even though fill
// computed it. An unknown format gives no columns.
std::vector<StatementColumn> statementColumnsOf(const QString &format)
{
    using F = StatementField;
    auto c = [](F f, const char *caption) { return StatementColumn{f, QString::fromLatin1(caption)}; };
    if (format == ColumnFormats::NetSimple)
        return {c(F::ActChgThisMon, "This Period"), c(F::ActChgYTD, "Year to Date")};
    if (format == ColumnFormats::NetCompareMonth)
        return {c(F::ActChgThisMon, "This Period"), c(F::ActChgLastMon, "Last Period"),
                c(F::Variance1, "Variance"), c(F::ActChgYTD, "Year to Date")};
    if (format == ColumnFormats::NetCompareYear)
        return {c(F::ActChgThisMon, "This Year"),  c(F::ActChgThisMonLastYr, "Last Year"),
                c(F::Variance1, "Variance"),       c(F::ActChgYTD, "This YTD"),
                c(F::ActChgYTDLastYr, "Last YTD"), c(F::Variance2, "Variance")};
    if (format == ColumnFormats::NetCompareBudget)
        return {c(F::ActChgThisMon, "Actual"), c(F::BudChgThisMon, "Budget"), c(F::Variance1, "Variance"),
                c(F::ActChgYTD, "Actual YTD"), c(F::BudChgYTD, "Budget YTD"), c(F::Variance2, "Variance")};
    if (format == ColumnFormats::BalanceSimple) return {c(F::ActBalThisMon, "Balance")};
    if (format == ColumnFormats::BalanceCompareYear)
        return {c(F::ActBalThisMon, "This Year"), c(F::ActBalThisMonLastYr, "Last Year"),
                c(F::Variance1, "Variance")};
    if (format == ColumnFormats::BalanceCompareBudget)
        return {c(F::ActBalThisMon, "Actual"), c(F::BudBalThisMon, "Budget"), c(F::Variance1, "Variance")};
    return {};
}

QString statementPeriodLabel(int period, int year)
{
    // The period is padded to two digits: period 3 of 2024 reads "Period: 03/2024".
    return QStringLiteral("Period: %1/%2").arg(period, 2, 10, QLatin1Char('0')).arg(year);
}

ComputedStatement computeStatement(Database &db, const StatementRun &run)
{
    // Checked before any reading, because the period later serves as an array index.
    if (run.period < 1 || run.period > 12)
        throw std::invalid_argument("a statement is computed for a period from 1 to 12");
    const StatementDefinition def = StatementStore(db).load(run.stmtId);
    ComputedStatement result;
    result.title = def.title;
    result.format = def.format;
    result.periodLabel = statementPeriodLabel(run.period, run.year);
    result.subAccountCaption = run.subAccountCaption;
    result.columns = statementColumnsOf(def.format);

    std::vector<ChartEntry> chart;
    forEachStatementRow(db, QStringLiteral("SELECT GLAccountID, GLAccount FROM GLAccnt"), {},
                        [&](const Database::Statement &r) {
                            chart.push_back({r.value(1).toString().toUtf8(), r.value(0).toInt()});
                        });
    const SubAccountFilter filter = filterOf(run);
    std::unordered_map<int, AmountSet> amounts;
    readAmounts(db, QStringLiteral("GLActual"), run, filter, false, chart, amounts);
    // For other formats the budget slots stay zero and the table is not read.
    if (isBudgetFormat(def.format))
        readAmounts(db, QStringLiteral("GLBudget"), run, filter, true, chart, amounts);
    // The chart is moved away here, so it must not be used below; readAmounts needed it before for
    // its error texts.
    const std::map<int, AmountSet> rangeSums = sumRanges(def, std::move(chart), amounts);
    // A line without ranges gets a set of zeros.
    auto rangeSum = [&rangeSums](int seq) {
        const auto it = rangeSums.find(seq);
        return it == rangeSums.end() ? AmountSet() : it->second;
    };

    for (const StatementLine &line : def.lines) {
        ComputedLine out{line.heading, line.type, {}};
        // Headings keep their fields unset, so they carry no figures rather than zeros.
        if (line.type != LineTypes::Heading) try {
                AmountSet set;
                if (isTotalType(line.type)) {
                    // Adds the details' raw sums, before any sign is turned, so each total is
                    // turned at most once. With revenue stored as -1000 and expenses as 600, Net
                    // Income sums to -400 and is then shown as 400.
                    for (int detail : def.detailsInto(line.seq))
                        set += rangeSum(detail);
                } else {
                    set = rangeSum(line.seq);
                }
                // Only revenue lines on income statement formats are turned; balance sheet formats
                // keep the stored signs. It must happen before fill, so that the variances are
                // taken from the turned amounts.
                if (isRevenueType(line.type) && isNetFormat(def.format)) {
                    negate(set.a);
                    negate(set.l);
                    if (def.format == ColumnFormats::NetCompareBudget) negate(set.b);
                }
                fill(out, set, run.period, def.format);
            } catch (const FigureOverflow &o) {
                throwLineOverflow(line.heading, o.figure);
            } catch (const MoneyOverflowError &) {
                // Catches an overflow from negate, the one calculation in this block that does not
                // name its figure itself.
                throwLineOverflow(line.heading, "amounts");
            }
        result.lines.push_back(std::move(out));
    }
    return result;
}

} // namespace kor
