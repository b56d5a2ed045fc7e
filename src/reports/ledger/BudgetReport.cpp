/*
 * Turns the budget list into a landscape page report and into CSV rows. Both pull rows through a
 * BudgetRowStream, which reads the database in blocks as they are asked for. The report converts
 * each row into a BudgetLine of finished texts for the detail band, while the CSV form writes the
 * fields straight from the row. Both use the same captions, so the order of columns has to match
 * in the captions, the detail band and the CSV fields.
 */
#include "reports/ledger/BudgetReport.h"

#include "common/AmountFormatter.h"
#include "reports/engine/BandLayout.h"
#include "reports/engine/ReportPage.h"

namespace kor {

namespace {

struct BudgetLine
{
    QString account, name, year;
    // Index 0 is the opening balance and 1 to 12 are the periods, matching captions 3 to 15.
    std::array<QString, 13> amounts;
};

QStringList columnCaptions()
{
    QStringList captions{QStringLiteral("Account no."), QStringLiteral("Name"), QStringLiteral("Year"),
                         QStringLiteral("Opening Bal.")};
    for (int p = 1; p <= 12; ++p)
        captions << QStringLiteral("Period %1").arg(p);
    return captions;
}

ReportDefinition<BudgetLine> definition(const ReportSettings &settings)
{
    ReportDefinition<BudgetLine> def;
    applySettings(def, settings, Orientation::Landscape);
    const double width = def.contentWidth();
    def.title =
        Band<BudgetLine>(32).label({0, 0, width, 26}, ReportFont::boldFont(16), QStringLiteral("GL Budget"));

    const QStringList captions = columnCaptions();
    std::vector<ReportColumn> columns = {
        {captions[0], 0, 50}, {captions[1], 54, 120}, {captions[2], 176, 20, Qt::AlignRight}};
    const double moneyLeft = 200;
    // The 13 amount columns share what is left to the right of 200. A content width of 785 would
    // give 45 each, starting at 200, 245, 290 and so on; each is drawn 2 narrower to keep
    // neighbouring figures apart.
    const double moneyWidth = (width - moneyLeft) / 13;
    for (int i = 0; i < 13; ++i)
        columns.push_back({captions[3 + i], moneyLeft + i * moneyWidth, moneyWidth - 2, Qt::AlignRight});
    def.columnHeader =
        columnHeaderBetweenRules<BudgetLine>(columns, width, RuleWeight::Heavy, ReportFont::boldFont(6));

    const ReportFont font = ReportFont::regular(6);
    Band<BudgetLine> detail(10);
    detail.field({columns[0].left, 1, columns[0].width, 9}, font, &BudgetLine::account);
    detail.field({columns[1].left, 1, columns[1].width, 9}, font, &BudgetLine::name);
    detail.field({columns[2].left, 1, columns[2].width, 9}, font, &BudgetLine::year, Qt::AlignRight);
    for (int i = 0; i < 13; ++i) {
        const ReportColumn &c = columns[size_t(3 + i)];
        // The index is captured by value, since the band calls this function long after the loop
        // has ended.
        detail.field(
            {c.left, 1, c.width, 9}, font, [i](const BudgetLine &line) { return line.amounts[size_t(i)]; },
            Qt::AlignRight);
    }
    def.details.push_back(detail);
    def.pageFooter = standardPageFooter<BudgetLine>(width);
    return def;
}

// Rows read page by page as the report's pages fill.
class BudgetRowStream
{
public:
    BudgetRowStream(Database &db, BudgetListFilter filter, BudgetOrder order)
        : m_db(db), m_filter(filter), m_order(order)
    {
    }
    bool next(BudgetRow &row)
    {
        if (m_next == m_page.size()) {
            if (m_done) return false;
            // The sort keys of the last row tell the query where to go on; an empty list starts at
            // the beginning. They are copied out before m_page is overwritten.
            const std::vector<QVariant> after =
                m_page.empty() ? std::vector<QVariant>() : m_page.back().sortKeys;
            m_page = readBudgetRows(m_db, m_filter, m_order, after, 500);
            // A short block is the last one. 1200 rows arrive as 500, 500 and 200 with no fourth
            // query; exactly 1000 rows need a third query, which comes back empty and ends the
            // stream.
            m_done = m_page.size() < 500;
            m_next = 0;
            if (m_page.empty()) return false;
        }
        row = m_page[m_next++];
        return true;
    }

private:
    Database &m_db;
    BudgetListFilter m_filter;
    BudgetOrder m_order;
    std::vector<BudgetRow> m_page;
    size_t m_next = 0;
    bool m_done = false;
};

} // namespace

std::unique_ptr<PageProducer> budgetReport(Database &db, const BudgetListFilter &filter, BudgetOrder order,
                                           const ReportSettings &settings)
{
    // Held by a shared pointer so that copies of the lambda below go on from one common position.
    auto rows = std::make_shared<BudgetRowStream>(db, filter, order);
    const AmountFormatter money(settings.locale);
    auto source = [rows, money](BudgetLine &line) {
        BudgetRow r;
        if (!rows->next(r)) return false;
        line.account = r.accountWithSubs();
        line.name = r.nameWithSubs();
        // A missing year or amount prints as blank, whereas a stored zero goes through the
        // formatter and stays distinct from it.
        line.year = r.year ? QString::number(*r.year) : QString();
        for (size_t i = 0; i < 13; ++i)
            line.amounts[i] = r.amounts[i] ? money.cr(*r.amounts[i]) : QString();
        return true;
    };
    return std::make_unique<BandLayout<BudgetLine>>(definition(settings), std::move(source));
}

CsvRows budgetReportCsv(Database &db, const BudgetListFilter &filter, BudgetOrder order)
{
    auto rows = std::make_shared<BudgetRowStream>(db, filter, order);
    return {columnCaptions(), [rows](QStringList &fields) {
                BudgetRow r;
                if (!rows->next(r)) return false;
                // Fields are appended, so the list must come in empty: three texts and 13 amounts
                // line up with the 16 captions.
                fields << r.accountWithSubs() << r.nameWithSubs()
                       << (r.year ? QString::number(*r.year) : QString());
                for (const std::optional<Money> &a : r.amounts)
                    fields << (a ? a->toExactString() : QString());
                return true;
            }};
}

} // namespace kor
