/*
 * Computes a trial balance for one fiscal period and turns it into a paged report or CSV rows.
 * computeTrialBalance() folds the ledger rows into lines and adds each row to the report totals in
 * the same pass, so both come from the same figures. The report's source delivers the lines alone,
 * as the totals are already fixed text in the summary band; the CSV source appends them as a last
 * row. The four amounts keep one order throughout, set by the Amounts table.
 */
#include "reports/ledger/TrialBalanceReport.h"

#include "common/AccountType.h"
#include "common/AmountFormatter.h"
#include "reports/engine/BandLayout.h"
#include "reports/engine/ReportPage.h"
#include "reports/ledger/LedgerRows.h"

namespace kor {

namespace {

// `whose` names the line in a refusal: "account 1005", "the report totals".
void addRow(TrialBalanceLine &line, const LedgerRow &row, GLPeriod period, const QString &whose)
{
    // Adds the row to either the actual or the budget pair: the period's own amount to the change,
    // the amounts through that period to the balance. The change may already be updated when the
    // balance overflows, but the exception ends the whole computation, so no half-added line is
    // returned.
    try {
        if (row.actual) {
            line.actualChange += row.amount(period);
            line.actualBalance += row.balanceThrough(period);
        } else {
            line.budgetChange += row.amount(period);
            line.budgetBalance += row.balanceThrough(period);
        }
    } catch (const MoneyOverflowError &) {
        // Turns the bare overflow into a message that says which figure and which account failed.
        // One arg() call fills all the places in a single pass, so a percent sign inside an
        // account number is not mistaken for a place marker.
        throw FigureOverflowError(QStringLiteral("The trial balance cannot be computed: the %1 balance of %2 "
                                                 "goes past the largest amount, %3.")
                                      .arg(row.actual ? QStringLiteral("actual") : QStringLiteral("budget"),
                                           whose, QLatin1String(FigureOverflowError::largestAmount()))
                                      .toStdString());
    }
}

// Amounts are 84 wide with a gap of 4 inside a pair and 20 between the pairs: actual runs from 376
// to 548, budget from 568 to 740.
struct Columns
{
    static constexpr double number = 0, numberWidth = 84;
    static constexpr double name = 88, nameWidth = 226;
    static constexpr double type = 318, typeWidth = 56;
    static constexpr double amountWidth = 84;
    // Left edges of actual change, actual balance, budget change, budget balance.
    static constexpr double amounts[4] = {376, 464, 568, 656};
};

Band<TrialBalanceLine> columnHeader(double width)
{
    const ReportFont bold = ReportFont::boldFont(8);
    Band<TrialBalanceLine> band(36);
    band.rule(0, 1, width, RuleWeight::Heavy);
    const double actualLeft = Columns::amounts[0], budgetLeft = Columns::amounts[2];
    // The caption spans both columns of its pair: the actual one is 568 - 376 - 4 = 188 wide, the
    // budget one 656 + 84 - 568 = 172.
    band.label({actualLeft, 4, budgetLeft - actualLeft - 4, 13}, bold,
               QStringLiteral("----------- Actual -----------"), Qt::AlignHCenter);
    band.label({budgetLeft, 4, Columns::amounts[3] + Columns::amountWidth - budgetLeft, 13}, bold,
               QStringLiteral("---------- Budget -----------"), Qt::AlignHCenter);
    band.label({Columns::number, 18, Columns::numberWidth, 13}, bold, QStringLiteral("Account no."));
    band.label({Columns::name, 18, Columns::nameWidth, 13}, bold, QStringLiteral("Name"));
    band.label({Columns::type, 18, Columns::typeWidth, 13}, bold, QStringLiteral("Type"));
    const QString captions[4] = {QStringLiteral("Change"), QStringLiteral("Balance"),
                                 QStringLiteral("Change"), QStringLiteral("Balance")};
    for (int i = 0; i < 4; ++i)
        band.label({Columns::amounts[i], 18, Columns::amountWidth, 13}, bold, captions[i], Qt::AlignRight);
    band.rule(0, 33, width, RuleWeight::Heavy);
    return band;
}

using AmountOf = Money TrialBalanceLine::*;
// The order has to match Columns::amounts, the captions in columnHeader() and the CSV header,
// since all of them are paired by position alone.
constexpr AmountOf Amounts[4] = {&TrialBalanceLine::actualChange, &TrialBalanceLine::actualBalance,
                                 &TrialBalanceLine::budgetChange, &TrialBalanceLine::budgetBalance};

// Reads only the period and the totals of `balance`; trialBalanceReport() relies on that, as it
// has taken the lines out by then.
ReportDefinition<TrialBalanceLine> definition(const TrialBalance &balance, const ReportSettings &settings)
{
    ReportDefinition<TrialBalanceLine> def;
    applySettings(def, settings, Orientation::Portrait);
    const double width = def.contentWidth();
    def.title = Band<TrialBalanceLine>(32)
                    .label({0, 0, 240, 26}, ReportFont::boldFont(16), QStringLiteral("Trial Balance"))
                    .label({248, 6, 240, 18}, ReportFont::boldFont(10), periodLabel(balance.period));
    def.columnHeader = columnHeader(width);

    const AmountFormatter money(settings.locale);
    const ReportFont font = ReportFont::regular(8);
    Band<TrialBalanceLine> line(14);
    line.field({Columns::number, 1, Columns::numberWidth, 13}, font, &TrialBalanceLine::number)
        .field({Columns::name, 1, Columns::nameWidth, 13}, font, &TrialBalanceLine::name)
        .field({Columns::type, 1, Columns::typeWidth, 13}, font, &TrialBalanceLine::typeName);
    for (int i = 0; i < 4; ++i)
        line.field(
            {Columns::amounts[i], 1, Columns::amountWidth, 13}, font,
            [money, amount = Amounts[i]](const TrialBalanceLine &l) { return money.cr(l.*amount); },
            Qt::AlignRight);
    def.details.push_back(line);

    Band<TrialBalanceLine> summary(22);
    summary.label({Columns::name, 6, Columns::nameWidth, 13}, ReportFont::boldFont(8),
                  QStringLiteral("Report Totals:"));
    for (int i = 0; i < 4; ++i) {
        // The totals are complete before layout starts, so they are formatted once here and need
        // no running sum.
        const QString total = money.cr(balance.totals.*Amounts[i]);
        // The rule starts 20 in from the cell's left edge and is 20 shorter, so it ends flush with
        // the figures.
        summary.rule(Columns::amounts[i] + 20, 2, Columns::amountWidth - 20)
            .label({Columns::amounts[i], 6, Columns::amountWidth, 13}, ReportFont::boldFont(8), total,
                   Qt::AlignRight);
    }
    def.summary = summary;
    def.pageFooter = standardPageFooter<TrialBalanceLine>(width);
    return def;
}

} // namespace

TrialBalance computeTrialBalance(Database &db, FiscalPeriod period)
{
    TrialBalance balance{period, {}, {}};
    // Consecutive rows of one display number make one line: an actual and a
    // budget row of the same key print side by side.
    for (const LedgerRow &row : readLedgerRows(db, period.year, LedgerRowSet::ActualAndBudget)) {
        // Only the last line is compared, so the rows must arrive with equal numbers together.
        // Rows 1000 actual, 1000 budget and 1010 actual give two lines; a 1000 coming back after
        // 1010 would open a third.
        if (balance.lines.empty() || balance.lines.back().number != row.number)
            balance.lines.push_back({row.number, row.name, {}, {}, {}, {}, {}});
        TrialBalanceLine &line = balance.lines.back();
        // Set again by each row of the line, so the last one decides the type, whereas the name
        // stays that of the first row.
        line.typeName = accountTypeCaption(row.accountType);
        // The account is added before the totals, so an overflow in both is reported against the
        // account.
        addRow(line, row, period.period, QStringLiteral("account ") + row.number);
        addRow(balance.totals, row, period.period, QStringLiteral("the report totals"));
    }
    return balance;
}

std::unique_ptr<PageProducer> trialBalanceReport(TrialBalance balance, const ReportSettings &settings)
{
    auto lines = std::make_shared<const std::vector<TrialBalanceLine>>(std::move(balance.lines));
    // Leaves the vector in a definite empty state after the move; the period and totals are still
    // needed below.
    balance.lines.clear();
    // The position lives inside the lambda, hence `mutable`. A copy of this source would go on
    // from its own position while sharing the lines.
    auto source = [lines, next = size_t(0)](TrialBalanceLine &row) mutable {
        if (next == lines->size()) return false;
        row = (*lines)[next++];
        return true;
    };
    return std::make_unique<BandLayout<TrialBalanceLine>>(definition(balance, settings), std::move(source));
}

CsvRows trialBalanceCsv(TrialBalance balance)
{
    auto shared = std::make_shared<TrialBalance>(std::move(balance));
    auto next = std::make_shared<size_t>(0);
    return {{QStringLiteral("Account no."), QStringLiteral("Name"), QStringLiteral("Type"),
             QStringLiteral("Actual Change"), QStringLiteral("Actual Balance"),
             QStringLiteral("Budget Change"), QStringLiteral("Budget Balance")},
            [shared, next](QStringList &fields) {
                // The index runs one step past the lines: with two lines, 0 and 1 give lines, 2
                // gives the totals and 3 ends the rows. A balance without lines still yields its
                // totals row.
                const size_t i = (*next)++;
                if (i > shared->lines.size()) return false;
                const bool totals = i == shared->lines.size();
                const TrialBalanceLine &l = totals ? shared->totals : shared->lines[i];
                // The totals line has its number and type written like those of any other line,
                // and only the name is swapped for the label.
                fields << l.number << (totals ? QStringLiteral("Report Totals:") : l.name) << l.typeName;
                for (AmountOf amount : Amounts)
                    fields << (l.*amount).toExactString();
                return true;
            }};
}

} // namespace kor
