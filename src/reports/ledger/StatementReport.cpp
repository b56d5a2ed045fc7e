/*
 * Lays a computed statement out as a paged report and hands the same lines over as CSV rows.
 * definition() settles the title, column captions and three detail bands before any line is read;
 * the row source then delivers one line per call, and the line's type decides which band accepts
 * it. Both sources keep the statement and the read position behind shared pointers, so copies of a
 * source advance one common position and the lines can be run through once. The page shows amounts
 * for six columns at most, while the CSV writes every column.
 */
#include "reports/ledger/StatementReport.h"

#include "common/AmountFormatter.h"
#include "reports/engine/BandLayout.h"
#include "reports/engine/Rendering.h"
#include "reports/engine/ReportPage.h"
#include "reports/engine/TextMetrics.h"
#include "statements/StatementTypes.h"

namespace kor {

namespace {

constexpr int ColumnCount = 6;
// Columns step by 85 and are 84 wide, which leaves one unit between neighbours. The cells start
// one unit right of their captions.
constexpr double CaptionLeft[ColumnCount] = {245, 330, 415, 500, 585, 670};
constexpr double CellLeft[ColumnCount] = {246, 331, 416, 501, 586, 671};
// With the length of 50 that lineBand() gives it, a total rule ends at the right edge of its cell:
// 280 + 50 = 246 + 84 = 330.
constexpr double TotalRuleLeft[ColumnCount] = {280, 365, 450, 535, 620, 705};
constexpr double ColumnWidth = 84;
constexpr double HeadingWidth = 229;

struct StatementRow
{
    QString heading;
    QString type;
    QString cells[ColumnCount];
};

// How a line of each type sits in its band.
struct LineStyle
{
    bool bold;
    double headingLeft;
    double height;
    double textTop;
    bool rules;
};

LineStyle styleOf(const QString &type)
{
    if (type == LineTypes::Heading) return {true, 12, 18, 0, false};
    if (isTotalType(type)) return {false, 24, 20, 4, true};
    return {false, 36, 16, 0, false};
}

// Builds the band for one style; isType is kept in the band and picks the lines it prints. The
// heading width shrinks by as much as its left edge moves in, so all three styles end at 241 (12 +
// 229, 24 + 217, 36 + 205), clear of the first cell at 246.
Band<StatementRow> lineBand(const LineStyle &style, int columnCount,
                            std::function<bool(const QString &)> isType)
{
    Band<StatementRow> band(style.height);
    const ReportFont font = style.bold ? ReportFont::boldFont(8) : ReportFont::regular(8);
    // A line with no heading is a spacer: a space keeps it as a blank line
    // in plain text, as the gap it leaves on paper.
    band.field({style.headingLeft, style.textTop, HeadingWidth - (style.headingLeft - 12), 14}, font,
               [](const StatementRow &r) { return r.heading.isEmpty() ? QStringLiteral(" ") : r.heading; });
    for (int i = 0; i < ColumnCount; ++i)
        band.field(
            {CellLeft[i], style.textTop, ColumnWidth, 14}, ReportFont::regular(8),
            [i](const StatementRow &r) { return r.cells[i]; }, Qt::AlignRight);
    if (style.rules)
        for (int i = 0; i < columnCount; ++i)
            band.rule(TotalRuleLeft[i], 0, 50);
    // The row pointer is tested first, so the band stays out when the context carries no row.
    band.printIf = [isType = std::move(isType)](const BandContext<StatementRow> &c) {
        return c.row && isType(c.row->type);
    };
    return band;
}

ReportDefinition<StatementRow> definition(const ComputedStatement &s, const QString &companyName,
                                          const ReportSettings &settings)
{
    ReportDefinition<StatementRow> def;
    applySettings(def, settings, Orientation::Portrait);
    def.page.margins = QMarginsF(inches(0.23), inches(0.2), inches(0.35), inches(0.6));
    const double width = def.contentWidth();

    Band<StatementRow> title(56);
    // The company name is centred over the page unless the title would run
    // into it; then it moves to the right edge and the title has the rest.
    const ReportFont bold = ReportFont::boldFont(10);
    const std::unique_ptr<TextMetrics> metrics = newTextMetrics();
    const double nameWidth = metrics->width(companyName, bold);
    const double gap = 8;
    // With a width of 720 and a name 200 wide, the centred name starts at 260, so the title may
    // take up to 252. A longer title gets max(360, 720 - 200 - 8) = 512 and the name goes right.
    if (metrics->width(s.title, bold) <= (width - nameWidth) / 2 - gap) {
        title.label({0, 0, width / 2, 16}, bold, s.title);
        title.label({0, 0, width, 16}, bold, companyName, Qt::AlignHCenter);
    } else {
        title.label({0, 0, std::max(width / 2, width - nameWidth - gap), 16}, bold, s.title);
        title.label({0, 0, width, 16}, bold, companyName, Qt::AlignRight);
    }
    title.label({0, 20, width / 2, 13}, ReportFont::regular(8), s.periodLabel);
    title.label({0, 34, width / 2, 13}, ReportFont::regular(8), s.subAccountCaption);
    def.title = title;

    Band<StatementRow> header(32);
    for (size_t i = 0; i < s.columns.size() && i < ColumnCount; ++i)
        header.label({CaptionLeft[i], 12, ColumnWidth, 14}, ReportFont::boldFont(8).underlined(),
                     s.columns[i].caption, Qt::AlignRight);
    def.columnHeader = header;

    const int columns = int(s.columns.size());
    def.details.push_back(lineBand(styleOf(LineTypes::Heading), columns,
                                   [](const QString &t) { return t == LineTypes::Heading; }));
    def.details.push_back(lineBand(styleOf(LineTypes::Total), columns, isTotalType));
    // Takes whatever the two bands above refuse, so a line of an unfamiliar type still prints, in
    // the detail style. Keep this test the complement of the other two, or lines vanish or print
    // twice.
    def.details.push_back(lineBand(styleOf(LineTypes::Detail), columns, [](const QString &t) {
        return t != LineTypes::Heading && !isTotalType(t);
    }));
    def.pageFooter = standardPageFooter<StatementRow>(width, RuleWeight::Heavy);
    return def;
}

} // namespace

std::unique_ptr<PageProducer> statementReport(ComputedStatement statement, const QString &companyName,
                                              const ReportSettings &settings)
{
    // Must run before the next statement, which moves the title, columns and lines out of
    // `statement`.
    auto def = definition(statement, companyName, settings);
    auto lines = std::make_shared<ComputedStatement>(std::move(statement));
    auto next = std::make_shared<size_t>(0);
    const AmountFormatter money(settings.locale);
    auto source = [lines, next, money](StatementRow &row) {
        if (*next >= lines->lines.size()) return false;
        const ComputedLine &line = lines->lines[(*next)++];
        // Replaces the whole row, so no amount of the line before survives in a cell that this
        // line leaves unset.
        row = StatementRow{line.heading, line.type, {}};
        // A column without a value for this line keeps a null string and prints blank, which sets
        // it apart from a real zero.
        for (size_t i = 0; i < lines->columns.size() && i < ColumnCount; ++i)
            if (const std::optional<Money> v = line.value(lines->columns[i].field))
                row.cells[i] = money.parens(*v);
        return true;
    };
    return std::make_unique<BandLayout<StatementRow>>(std::move(def), std::move(source));
}

CsvRows statementCsv(ComputedStatement statement)
{
    QStringList header{QStringLiteral("Line Heading"), QStringLiteral("Line Type")};
    // The captions are collected here because the statement is moved away just below.
    for (const StatementColumn &c : statement.columns)
        header << c.caption;
    auto lines = std::make_shared<ComputedStatement>(std::move(statement));
    auto next = std::make_shared<size_t>(0);
    return {header, [lines, next](QStringList &fields) {
                if (*next >= lines->lines.size()) return false;
                const ComputedLine &line = lines->lines[(*next)++];
                fields << line.heading << line.type;
                for (const StatementColumn &c : lines->columns) {
                    const std::optional<Money> v = line.value(c.field);
                    // A missing value still adds an empty field, so later amounts stay under their
                    // own captions.
                    fields << (v ? v->toExactString() : QString());
                }
                return true;
            }};
}

} // namespace kor
