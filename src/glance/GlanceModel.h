// The Company at a Glance window without widgets: the fiscal year shown and
// the years to choose from, each chart's series and categories, the text a
// hovered bar or point shows, and what a click on one opens.
#pragma once

#include "common/AmountFormatter.h"
#include "glance/GlanceFigures.h"

#include <QVariantMap>

namespace kor {

// One series of a chart: its name, one value per category, and whether it
// is drawn as bars or as a line.
struct ChartSeries
{
    QString name;
    std::vector<Money> values;
    bool line = false;
};

// The chart's categories: the periods "1".."12", or the expense accounts.
QStringList chartCategories(const GlanceFigures &figures, ChartKind kind);
// Income: Revenue, Revenue Budget, Expenses, Expenses Budget (bars), then
// Net Income (a line). Cash: one line per account. Expenses: one series of
// bars. Compare: this year, then last year (lines).
std::vector<ChartSeries> chartSeriesOf(const GlanceFigures &figures, ChartKind kind);

// An area command and its argument: what a click opens.
struct ChartTarget
{
    QString command; // "GL/History" or "GL/Totals"
    QVariantMap argument;
};

// How a figure is shown: balances as the trial balance prints them
// (1,234.50CR), income figures as the statements do ((1,234.50)).
QString chartAmountText(const AmountFormatter &format, ChartKind kind, Money amount);

class GlanceModel
{
public:
    GlanceModel(Database &db, int fiscalYear, const QLocale &locale = QLocale());

    static QString caption() { return QStringLiteral("Company at a Glance"); }

    // The years that hold totals or a budget, and the fiscal year; newest first.
    const QList<int> &years() const { return m_years; }
    int year() const { return m_figures.year; }
    // Computes the figures of `year`.
    void setYear(int year);
    // Reads the years and the figures again.
    void refresh();
    const GlanceFigures &figures() const { return m_figures; }

    // "Revenue, 3/2026: 1,250.00": the figure under the pointer.
    QString pointText(ChartKind kind, int series, int index) const;
    // What a click on that bar or point opens: an account's history in the
    // period (or year), or the GL Totals of a whole-company figure.
    std::optional<ChartTarget> target(ChartKind kind, int series, int index) const;

    // The cash marks are offered only when there is no bank.
    bool cashFromBanks() const { return m_figures.cashFromBanks; }
    struct CashChoice
    {
        int GLAccountID = 0;
        QString number, name;
        bool marked = false;
    };
    // Every Asset account, marked or not, in account-number order.
    std::vector<CashChoice> cashChoices() const;
    void setCashAccounts(const std::vector<int> &glAccountIds);

    bool showAtOpening() const;
    void setShowAtOpening(bool show);

private:
    void readYears();

    Database &m_db;
    int m_fiscalYear;
    AmountFormatter m_format;
    QList<int> m_years;
    GlanceFigures m_figures;
};

} // namespace kor
