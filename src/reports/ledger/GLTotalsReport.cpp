/*
 * Lays out general ledger totals as landscape pages and as CSV rows, from a vector of rows the
 * caller has already read. Both outputs turn a row into a TotalsLine through lineOf and count it
 * with add, so their totals come from the same arithmetic. Rows are handed out one at a time, with
 * the position kept in shared state by the page source and the CSV lambda. The sums are complete
 * only once the last row has been taken, which is why the totals come after it.
 */
#include "reports/ledger/GLTotalsReport.h"

#include "common/AmountFormatter.h"
#include "reports/engine/BandLayout.h"
#include "reports/engine/ReportPage.h"

namespace kor {

namespace {

struct TotalsLine
{
    QString account, name, year;
    std::optional<Money> opening;
    PeriodAmounts periods;
};

// OpeningBal and Period 1..12 summed over the printed rows, empty as 0.
using ColumnSums = std::array<Money, 13>;

// The amounts stay optional here, so a missing one can print as a blank while add counts it as 0.
// A row without a year gets an empty year text.
TotalsLine lineOf(const GLTotalsRow &row, GLTotalsData data)
{
    return {row.GLAccountwSubs(), row.AccountNamewSubs(),
            row.GLYear ? QString::number(*row.GLYear) : QString(), row.OpeningBal, periodColumns(row, data)};
}

// Slot 0 takes the opening balance and slot i + 1 takes periods[i], so Period 1 goes to sums[1]
// and Period 12 to sums[12].
void add(ColumnSums &sums, const TotalsLine &line)
{
    sums[0] += line.opening.value_or(Money());
    for (size_t i = 0; i < 12; ++i)
        sums[i + 1] += line.periods[i].value_or(Money());
}

// Gives 16 captions: three for text, then 13 for amounts in the order of ColumnSums. The page
// picks them by index and the CSV rows must have as many fields, so a change here has to be made
// in both.
QStringList columnCaptions()
{
    QStringList captions{QStringLiteral("Account no."), QStringLiteral("Name"), QStringLiteral("Year"),
                         QStringLiteral("Opening Bal.")};
    for (int i = 1; i <= 12; ++i)
        captions << QStringLiteral("Period %1").arg(i);
    return captions;
}

ReportDefinition<TotalsLine> definition(GLTotalsData data, const ReportSettings &settings,
                                        std::shared_ptr<ColumnSums> sums)
{
    ReportDefinition<TotalsLine> def;
    applySettings(def, settings, Orientation::Landscape);
    const double width = def.contentWidth();
    Band<TotalsLine> title(30);
    title.label({0, 0, width / 2, 24}, ReportFont::boldFont(16), QStringLiteral("GL Totals"))
        .label({width / 2, 4, width / 2, 12}, ReportFont::boldFont(8), dataLabel(data), Qt::AlignRight);
    def.title = title;

    const QStringList captions = columnCaptions();
    // The 13 amount columns share the width to the right of 212; the year column before them ends
    // at 208. With a content width of 732, step is 40 and each column is 38 wide, which leaves a
    // gap of 2.
    const double amountsLeft = 212, step = (width - amountsLeft) / 13;
    std::vector<ReportColumn> columns = {
        {captions[0], 0, 64}, {captions[1], 66, 118}, {captions[2], 186, 22, Qt::AlignRight}};
    for (int i = 0; i < 13; ++i)
        columns.push_back({captions[3 + i], amountsLeft + i * step, step - 2, Qt::AlignRight});
    def.columnHeader =
        columnHeaderBetweenRules<TotalsLine>(columns, width, RuleWeight::Heavy, ReportFont::boldFont(6));

    const ReportFont font = ReportFont::regular(6);
    const AmountFormatter money(settings.locale);
    auto shown = [money](const std::optional<Money> &m) { return m ? money.cr(*m) : QString(); };
    Band<TotalsLine> detail(10);
    detail.field({columns[0].left, 1, columns[0].width, 9}, font, &TotalsLine::account)
        .field({columns[1].left, 1, columns[1].width, 9}, font, &TotalsLine::name)
        .field({columns[2].left, 1, columns[2].width, 9}, font, &TotalsLine::year, Qt::AlignRight)
        .field(
            {columns[3].left, 1, columns[3].width, 9}, font,
            [shown](const TotalsLine &l) { return shown(l.opening); }, Qt::AlignRight);
    for (size_t i = 0; i < 12; ++i)
        detail.field(
            {columns[4 + i].left, 1, columns[4 + i].width, 9}, font,
            [shown, i](const TotalsLine &l) { return shown(l.periods[i]); }, Qt::AlignRight);
    def.details.push_back(detail);
    // Adds to the same object the summary cells read through their copy of the pointer, so those
    // cells see the final sums only when evaluated after the last row.
    def.onRow = [sums](const TotalsLine &l) { add(*sums, l); };

    if (data != GLTotalsData::Auto) {
        Band<TotalsLine> summary(18);
        summary.label({0, 5, 120, 10}, ReportFont::boldFont(6), QStringLiteral("Report Totals:"));
        for (size_t i = 0; i < 13; ++i) {
            const ReportColumn &c = columns[3 + i];
            // The rule covers the right 70% of its column and ends flush with the sum below it:
            // for a column at 212 that is 38 wide, it runs from 223.4 to 250.
            summary.rule(c.left + c.width * 0.3, 2, c.width * 0.7)
                .computed(
                    {c.left, 5, c.width, 10}, font,
                    [money, sums, i](const BandContext<TotalsLine> &) { return money.cr((*sums)[i]); },
                    Qt::AlignRight);
        }
        def.summary = summary;
    }
    def.pageFooter = standardPageFooter<TotalsLine>(width);
    return def;
}

} // namespace

std::unique_ptr<PageProducer> glTotalsReport(std::vector<GLTotalsRow> rows, GLTotalsData data,
                                             const ReportSettings &settings)
{
    // Rows and position sit behind shared pointers, so copies of the source lambda share one
    // position and do not duplicate the rows.
    auto all = std::make_shared<std::vector<GLTotalsRow>>(std::move(rows));
    auto next = std::make_shared<size_t>(0);
    auto source = [all, next, data](TotalsLine &line) {
        if (*next >= all->size()) return false;
        line = lineOf((*all)[(*next)++], data);
        return true;
    };
    return std::make_unique<BandLayout<TotalsLine>>(
        definition(data, settings, std::make_shared<ColumnSums>()), std::move(source));
}

CsvRows glTotalsCsv(std::vector<GLTotalsRow> rows, GLTotalsData data)
{
    auto all = std::make_shared<std::vector<GLTotalsRow>>(std::move(rows));
    auto next = std::make_shared<size_t>(0);
    auto sums = std::make_shared<ColumnSums>();
    // Starting as true on Auto suppresses the totals row. For the other choices an empty vector
    // still yields one row of totals, all 0.
    auto summaryDone = std::make_shared<bool>(data == GLTotalsData::Auto);
    auto exact = [](const std::optional<Money> &m) { return m ? m->toExactString() : QString(); };
    return {columnCaptions(), [=](QStringList &fields) {
                // Fields are appended without clearing, so the list must come in empty.
                if (*next < all->size()) {
                    const TotalsLine line = lineOf((*all)[(*next)++], data);
                    add(*sums, line);
                    fields << line.account << line.name << line.year << exact(line.opening);
                    for (const std::optional<Money> &p : line.periods)
                        fields << exact(p);
                    return true;
                }
                if (*summaryDone) return false;
                *summaryDone = true;
                // The two blanks stand in for Name and Year, so the first sum falls under the
                // opening balance.
                fields << QStringLiteral("Report Totals:") << QString() << QString();
                for (const Money &m : *sums)
                    fields << m.toExactString();
                return true;
            }};
}

} // namespace kor
