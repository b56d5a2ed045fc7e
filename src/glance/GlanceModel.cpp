/*
 * Keeps the figures of one selected year and answers the chart's questions about them: which years
 * exist, what a point says and which list it opens. The free functions number the series and
 * categories, and pointText() and target() take those same numbers back, so the order in
 * chartSeriesOf() is a contract between them. Each change of year or of the cash marks passes
 * through setYear(), which computes all figures again from the database.
 */
#include "glance/GlanceModel.h"

#include "common/Period.h"
#include "database/Database.h"
#include "glance/GlanceSettings.h"

#include <algorithm>

namespace kor {

namespace {

constexpr int RevenueType = 3, ExpenseType = 4;

std::vector<Money> values(const PeriodFigures &figures)
{
    return {figures.begin(), figures.end()};
}

QString expenseLabel(const ExpenseAccount &e)
{
    return e.GLAccountID ? e.number + QStringLiteral(" ") + e.name : e.name;
}

} // namespace

// Category i must belong to value i of each series from chartSeriesOf(): an account for the
// expenses chart, period i + 1 for the others.
QStringList chartCategories(const GlanceFigures &figures, ChartKind kind)
{
    QStringList categories;
    if (kind == ChartKind::Expenses) {
        for (const ExpenseAccount &e : figures.largestExpenses)
            categories << expenseLabel(e);
        return categories;
    }
    for (int p = 1; p <= 12; ++p)
        categories << QString::number(p);
    return categories;
}

std::vector<ChartSeries> chartSeriesOf(const GlanceFigures &f, ChartKind kind)
{
    switch (kind) {
    case ChartKind::Income:
        // target() relies on this order: 0 and 1 are revenue, 2 and 3 expenses, 4 net income. The
        // third value, true, asks for a line instead of bars.
        return {{QStringLiteral("Revenue"), values(f.revenue)},
                {QStringLiteral("Revenue Budget"), values(f.revenueBudget)},
                {QStringLiteral("Expenses"), values(f.expenses)},
                {QStringLiteral("Expenses Budget"), values(f.expensesBudget)},
                {QStringLiteral("Net Income"), values(f.netIncome), true}};
    case ChartKind::Cash: {
        std::vector<ChartSeries> series;
        for (const CashAccount &c : f.cash)
            series.push_back({c.label, values(c.balance), true});
        return series;
    }
    case ChartKind::Expenses: {
        ChartSeries bars{QStringLiteral("Year to Date"), {}};
        for (const ExpenseAccount &e : f.largestExpenses)
            bars.values.push_back(e.total);
        return {bars};
    }
    case ChartKind::Compare:
        return {{QString::number(f.year), values(f.netIncome), true},
                {QString::number(f.year - 1), values(f.netIncomeLastYear), true}};
    }
    return {};
}

QString chartAmountText(const AmountFormatter &format, ChartKind kind, Money amount)
{
    return kind == ChartKind::Cash ? format.cr(amount) : format.parens(amount);
}

GlanceModel::GlanceModel(Database &db, int fiscalYear, const QLocale &locale)
    : m_db(db), m_fiscalYear(fiscalYear), m_format(locale)
{
    // The years must be read first, since without a fiscal year the newest of them is chosen. With
    // no years at all the year is 0.
    readYears();
    setYear(fiscalYear > 0 ? fiscalYear : (m_years.isEmpty() ? 0 : m_years.first()));
}

void GlanceModel::readYears()
{
    QList<int> years;
    // The fiscal year is offered even when neither table has totals for it yet.
    if (m_fiscalYear > 0) years << m_fiscalYear;
    for (const char *table : {"GLActual", "GLBudget"}) {
        Database::Statement q = m_db.statement(
            QStringLiteral("SELECT DISTINCT GLYear FROM %1").arg(QLatin1String(table)), QLatin1String(table));
        q.exec();
        // A year found in both tables is listed once, and a null year is skipped; toInt() would
        // turn it into 0.
        while (q.next())
            if (!q.value(0).isNull() && !years.contains(q.value(0).toInt())) years << q.value(0).toInt();
        q.finish();
    }
    // Newest first, which the constructor needs when it takes the first year as its default.
    std::sort(years.begin(), years.end(), std::greater<>());
    m_years = years;
}

void GlanceModel::setYear(int year)
{
    m_figures = computeGlanceFigures(m_db, year, readCashAccounts(m_db));
}

void GlanceModel::refresh()
{
    readYears();
    setYear(year());
}

QString GlanceModel::pointText(ChartKind kind, int series, int index) const
{
    const std::vector<ChartSeries> all = chartSeriesOf(m_figures, kind);
    // Negative numbers are refused before the casts, which would turn them into huge sizes. The
    // series is checked before its values are looked at.
    if (series < 0 || size_t(series) >= all.size() || index < 0 ||
        size_t(index) >= all[size_t(series)].values.size())
        return {};
    const ChartSeries &s = all[size_t(series)];
    const Money amount = s.values[size_t(index)];
    const QString figure = chartAmountText(m_format, kind, amount);
    switch (kind) {
    // Here the index counts accounts, not periods, so the text carries the account's label and no
    // period.
    case ChartKind::Expenses:
        return expenseLabel(m_figures.largestExpenses[size_t(index)]) + QStringLiteral(": ") + figure;
    case ChartKind::Compare: {
        const int year = series == 0 ? m_figures.year : m_figures.year - 1;
        return QStringLiteral("Net Income, %1: %2").arg(Periodppyyyy(index + 1, year), figure);
    }
    default:
        return QStringLiteral("%1, %2: %3").arg(s.name, Periodppyyyy(index + 1, m_figures.year), figure);
    }
}

std::optional<ChartTarget> GlanceModel::target(ChartKind kind, int series, int index) const
{
    // Doubles as the range check: text for a valid point always has a colon and is never empty.
    // The indexing below depends on it.
    if (pointText(kind, series, index).isEmpty()) return std::nullopt;
    const int year = m_figures.year;
    const QString totals = QStringLiteral("GL/Totals"), history = QStringLiteral("GL/History");
    switch (kind) {
    case ChartKind::Income:
        // Net income mixes both account types, so its target filters by year alone.
        if (series == 4) return ChartTarget{totals, {{QStringLiteral("GLYear"), year}}};
        return ChartTarget{totals,
                           {{QStringLiteral("GLYear"), year},
                            {QStringLiteral("AccountType"), series < 2 ? RevenueType : ExpenseType}}};
    case ChartKind::Cash:
        // Index 0 is period 1, so a click on the third point opens the account's history for
        // period 3.
        return ChartTarget{history,
                           {{QStringLiteral("GLAccountID"), m_figures.cash[size_t(series)].GLAccountID},
                            {QStringLiteral("GLYear"), year},
                            {QStringLiteral("GLPeriod"), index + 1}}};
    case ChartKind::Expenses: {
        const ExpenseAccount &e = m_figures.largestExpenses[size_t(index)];
        // "Other" stands for many accounts and has no ID, so it opens the totals of all expense
        // accounts for the year instead of one account's history.
        if (!e.GLAccountID)
            return ChartTarget{
                totals, {{QStringLiteral("GLYear"), year}, {QStringLiteral("AccountType"), ExpenseType}}};
        return ChartTarget{
            history, {{QStringLiteral("GLAccountID"), *e.GLAccountID}, {QStringLiteral("GLYear"), year}}};
    }
    case ChartKind::Compare:
        return ChartTarget{totals, {{QStringLiteral("GLYear"), series == 0 ? year : year - 1}}};
    }
    return std::nullopt;
}

std::vector<GlanceModel::CashChoice> GlanceModel::cashChoices() const
{
    const std::vector<int> marked = readCashAccounts(m_db);
    std::vector<CashChoice> choices;
    Database::Statement q =
        m_db.statement(QStringLiteral("SELECT GLAccountID, GLAccount, AccountName FROM GLAccnt"
                                      " WHERE AccountType = 1"),
                       QStringLiteral("GLAccnt"));
    q.exec();
    while (q.next()) {
        const int id = q.value(0).toInt();
        // The last field tells whether the account is marked now, from the list read before the
        // query.
        choices.push_back({id, q.value(1).toString(), q.value(2).toString(),
                           std::find(marked.begin(), marked.end(), id) != marked.end()});
    }
    q.finish();
    // Sorted here, so both engines order alike.
    std::sort(choices.begin(), choices.end(),
              [](const CashChoice &a, const CashChoice &b) { return a.number < b.number; });
    return choices;
}

void GlanceModel::setCashAccounts(const std::vector<int> &glAccountIds)
{
    // Stored first, because setYear() reads the marks back from the database; the other way round
    // the cash chart would show the old choice.
    storeCashAccounts(m_db, glAccountIds);
    setYear(year());
}

bool GlanceModel::showAtOpening() const
{
    return readShowAtOpening(m_db);
}

void GlanceModel::setShowAtOpening(bool show)
{
    storeShowAtOpening(m_db, show);
}

} // namespace kor
