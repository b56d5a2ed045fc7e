// Statement figures on both engines: every field and variance, the revenue
// sign rule, account ranges as byte strings, sub-account filters, and the
// CSV written from the same figures.
#include "CsvText.h"
#include "StatementFixture.h"

#include "reports/ledger/StatementReport.h"
#include "statements/StatementComputation.h"

namespace kor::test {
namespace {

class StatementFigures : public StatementFixture
{
protected:
    void SetUp() override
    {
        StatementFixture::SetUp();
        if (!db) return;
        addAccount(1, "1000", "Bank", 1);
        addAccount(2, "4000", "Sales", 3);
        addAccount(3, "40000", "Export sales", 3);
        addAccount(4, "49999", "Other revenue", 3);
        addAccount(5, "5000", "Rent", 4);
        addAmounts(2, 2004, {{1, -1000}, {2, -200}, {3, -300}});
        addAmounts(2, 2004, {{1, -5}}, {QVariant(), 7, QVariant()});
        addAmounts(2, 2004, {{1, -2}}, {3, 7, QVariant()});
        addAmounts(2, 2003, {{0, -50}, {1, -100}, {12, -700}});
        addAmounts(3, 2004, {{1, -10}});
        addAmounts(4, 2004, {{1, -99999}});
        addAmounts(5, 2004, {{1, 400}, {3, 50}});
        addAmounts(5, 2003, {{1, 300}});
        addAmounts(5, 2002, {{1, 123456}}); // two years back: never read
        addAmounts(2, 2004, {{1, -900}}, {}, QStringLiteral("GLBudget"));
        addAmounts(5, 2004, {{1, 500}}, {}, QStringLiteral("GLBudget"));

        m_def.title = QStringLiteral("Test");
        m_def.lines = {{1, 1, "Revenue", LineTypes::Heading},
                       {2, 2, "Sales", LineTypes::DetailRevenue},
                       {3, 3, "Rent", LineTypes::Detail},
                       {4, 4, "Backwards", LineTypes::Detail},
                       {5, 5, "Net Income", LineTypes::TotalRevenue},
                       {6, 6, "Total Revenue", LineTypes::Total},
                       {7, 7, "Unlinked", LineTypes::Total}};
        m_def.ranges = {{2, {"4000", "4999"}}, {3, {"5000", ""}}, {4, {"5000", "4000"}}};
        m_def.links = {{2, 5}, {2, 6}, {3, 5}};
    }

    ComputedStatement compute(const QString &format, int period, std::array<int, 3> subs = {0, 0, 0})
    {
        StatementDefinition def = m_def;
        def.format = format;
        StatementRun run{store(def), period, 2004, {subs[0], subs[1], subs[2]}, QString()};
        return computeStatement(*db, run);
    }

    static QString field(const ComputedStatement &s, const QString &heading, StatementField f)
    {
        for (const ComputedLine &l : s.lines)
            if (l.heading == heading) {
                const auto v = l.value(f);
                return v ? v->toExactString() : QStringLiteral("empty");
            }
        return QStringLiteral("no line");
    }

    StatementDefinition m_def;
};

using F = StatementField;

TEST_P(StatementFigures, FieldsByFormatAndPeriod)
{
    struct Case
    {
        QString format;
        int period;
        std::array<int, 3> subs;
        const char *line;
        F field;
        const char *expected;
    } cases[] = {
        // Compare month in period 1 takes period 12 of the year before; revenue prints positive.
        {ColumnFormats::NetCompareMonth, 1, {}, "Sales", F::ActChgThisMon, "1017.00"},
        {ColumnFormats::NetCompareMonth, 1, {}, "Sales", F::ActChgLastMon, "700.00"},
        {ColumnFormats::NetCompareMonth, 1, {}, "Sales", F::Variance1, "317.00"},
        {ColumnFormats::NetCompareMonth, 2, {}, "Sales", F::ActChgLastMon, "1017.00"},
        {ColumnFormats::NetCompareMonth, 3, {}, "Sales", F::ActChgYTD, "1517.00"},
        {ColumnFormats::NetCompareMonth, 1, {}, "Sales", F::Variance2, "empty"},
        // Balance formats never invert; Compare year in period 3 adds opening and periods 1..3.
        {ColumnFormats::BalanceSimple, 3, {}, "Sales", F::ActBalThisMon, "-1517.00"},
        {ColumnFormats::BalanceCompareYear, 3, {}, "Sales", F::ActBalThisMonLastYr, "-150.00"},
        {ColumnFormats::BalanceCompareYear, 3, {}, "Sales", F::Variance1, "-1367.00"},
        // Net Income as Total Revenue: revenue minus expenses, positive.
        {ColumnFormats::NetSimple, 1, {}, "Net Income", F::ActChgThisMon, "617.00"},
        {ColumnFormats::NetSimple, 3, {}, "Net Income", F::ActChgYTD, "1067.00"},
        // A plain Total over a revenue line keeps the ledger's sign.
        {ColumnFormats::NetSimple, 1, {}, "Total Revenue", F::ActChgThisMon, "-1017.00"},
        {ColumnFormats::NetCompareYear, 1, {}, "Rent", F::ActChgThisMonLastYr, "300.00"},
        {ColumnFormats::NetCompareYear, 1, {}, "Rent", F::Variance1, "100.00"},
        {ColumnFormats::NetCompareYear, 3, {}, "Rent", F::Variance2, "150.00"},
        // From > To covers nothing; an unlinked total is zero; a heading has no figures.
        {ColumnFormats::NetSimple, 1, {}, "Backwards", F::ActChgThisMon, "0.00"},
        {ColumnFormats::BalanceCompareYear, 1, {}, "Unlinked", F::Variance1, "0.00"},
        {ColumnFormats::NetSimple, 1, {}, "Revenue", F::ActChgThisMon, "empty"},
        // Budget: revenue budget inverted with the actuals on the net-change budget format only.
        {ColumnFormats::NetCompareBudget, 1, {}, "Sales", F::BudChgThisMon, "900.00"},
        {ColumnFormats::NetCompareBudget, 1, {}, "Sales", F::Variance1, "117.00"},
        {ColumnFormats::NetCompareBudget, 1, {}, "Rent", F::Variance2, "-100.00"},
        {ColumnFormats::BalanceCompareBudget, 1, {}, "Sales", F::BudBalThisMon, "-900.00"},
        // Sub-account filters keep only rows whose chosen levels match.
        {ColumnFormats::NetSimple, 1, {0, 7, 0}, "Sales", F::ActChgThisMon, "7.00"},
        {ColumnFormats::NetSimple, 1, {3, 7, 0}, "Sales", F::ActChgThisMon, "2.00"},
        {ColumnFormats::NetSimple, 1, {0, 7, 0}, "Rent", F::ActChgThisMon, "0.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 p%2 %3").arg(c.format).arg(c.period).arg(c.line).toStdString());
        EXPECT_EQ(field(compute(c.format, c.period, c.subs), c.line, c.field), c.expected);
    }
}

TEST_P(StatementFigures, CsvCarriesThePrintedColumns)
{
    const ComputedStatement s = compute(ColumnFormats::NetCompareYear, 1);
    EXPECT_EQ(s.periodLabel, "Period: 01/2004");
    EXPECT_EQ(csvText(statementCsv(s)),
              QStringList({"Line Heading,Line Type,This Year,Last Year,Variance,This YTD,Last YTD,Variance",
                           "Revenue,Heading,,,,,,",
                           "Sales,Detail Revenue,1017.00,100.00,917.00,1017.00,100.00,917.00",
                           "Rent,Detail,400.00,300.00,100.00,400.00,300.00,100.00",
                           "Backwards,Detail,0.00,0.00,0.00,0.00,0.00,0.00",
                           "Net Income,Total Revenue,617.00,-200.00,817.00,617.00,-200.00,817.00",
                           "Total Revenue,Total,-1017.00,-100.00,-917.00,-1017.00,-100.00,-917.00",
                           "Unlinked,Total,0.00,0.00,0.00,0.00,0.00,0.00"}));
}

// Budgets in the hundreds of trillions can add up past what an amount holds:
// the refusal names the line and the figure instead of an internal error.
TEST_P(StatementFigures, AnOverflowNamesTheLineAndTheFigure)
{
    const qint64 huge = 500'000'000'000'000; // half the largest amount
    const auto message = [](const char *line, const char *figure) {
        return QStringLiteral(
                   "The statement line '%1' cannot be computed: its %2 go past the largest amount, "
                   "922,337,203,685,477.5807.")
            .arg(QLatin1String(line), QLatin1String(figure))
            .toStdString();
    };
    const auto refusal = [&](const QString &format, int period) {
        try {
            compute(format, period);
        } catch (const StatementOverflowError &e) {
            return std::string(e.what());
        }
        return std::string("computed");
    };
    // Two periods of one account: the year to date of its line overflows.
    addAmounts(5, 2004, {{2, huge}, {3, huge}}, {9, QVariant(), QVariant()}, QStringLiteral("GLBudget"));
    EXPECT_EQ(refusal(ColumnFormats::NetCompareBudget, 2), "computed");
    EXPECT_EQ(refusal(ColumnFormats::NetCompareBudget, 3),
              message("Rent", "budget amounts of the year to date"));
    // Two accounts of one range: the sum of the line's accounts overflows.
    addAmounts(2, 2004, {{1, -huge}}, {9, QVariant(), QVariant()}, QStringLiteral("GLBudget"));
    addAmounts(3, 2004, {{1, -huge}}, {}, QStringLiteral("GLBudget"));
    EXPECT_EQ(refusal(ColumnFormats::BalanceCompareBudget, 1), message("Sales", "budget amounts"));
}

KOR_ON_BOTH_BACKENDS(StatementFigures);

} // namespace
} // namespace kor::test
