/*
 * Lists journal vouchers from the JV table as a paged report or as CSV rows. listSelection() gives
 * both the same filter and order, and each call of a source pulls one record from a shared
 * RecordStream and turns it into text. The report formats dates and amounts for the reader's
 * locale, while the CSV writes them in a fixed form. The database is read while rows are being
 * asked for, so it has to stay available until the last one is fetched.
 */
#include "reports/lists/JVListReport.h"

#include "common/AmountFormatter.h"
#include "common/Dates.h"
#include "common/Period.h"
#include "database/StoredMoney.h"
#include "reports/engine/BandLayout.h"
#include "reports/engine/RecordStream.h"
#include "reports/engine/ReportPage.h"

namespace kor {

namespace {

// Every value is already text here, so the detail band only places strings and the formatting
// stays in the row source.
struct JVListRow
{
    QString period, number, source, type, date, description, amount, posted;
};

ReportDefinition<JVListRow> definition(const ReportSettings &settings)
{
    ReportDefinition<JVListRow> def;
    applySettings(def, settings, Orientation::Portrait);
    const double width = def.contentWidth();
    def.title = Band<JVListRow>(32).label({0, 0, width, 26}, ReportFont::boldFont(16),
                                          QStringLiteral("Journal Vouchers"));

    // Left edge, width and alignment serve both the caption and the cell below it. The last column
    // ends at 672 + 48 = 720, and a width changed here has to leave room for the edges that
    // follow.
    const std::vector<ReportColumn> columns = {
        {QStringLiteral("Period"), 0, 48, Qt::AlignRight},
        {QStringLiteral("JV no."), 54, 48, Qt::AlignRight},
        {QStringLiteral("Source"), 110, 40, Qt::AlignHCenter},
        {QStringLiteral("Type"), 154, 36, Qt::AlignHCenter},
        {QStringLiteral("Date"), 198, 56},
        {QStringLiteral("Description"), 260, 300},
        {QStringLiteral("Amount"), 566, 96, Qt::AlignRight},
        {QStringLiteral("Posted"), 672, 48, Qt::AlignHCenter},
    };
    def.columnHeader = columnHeaderBetweenRules<JVListRow>(columns, width, RuleWeight::Thin);

    const ReportFont font = ReportFont::regular(8);
    Band<JVListRow> detail(14);
    // Paired with `columns` by position: index 6 puts the amount member under "Amount" at 566. The
    // loop below is bounded by `columns` alone, so both lists must keep the same length and order.
    const std::vector<QString JVListRow::*> fields = {
        &JVListRow::period, &JVListRow::number,      &JVListRow::source, &JVListRow::type,
        &JVListRow::date,   &JVListRow::description, &JVListRow::amount, &JVListRow::posted};
    for (size_t i = 0; i < columns.size(); ++i)
        detail.field({columns[i].left, 1, columns[i].width, 13}, font, fields[i], columns[i].align);
    def.details.push_back(detail);
    def.pageFooter = standardPageFooter<JVListRow>(width);
    return def;
}

Selection listSelection(const ListOrderFilter &view)
{
    // A view without an index gets the list's default order. The filter's parameters travel with
    // its text, as one is of no use without the other.
    return Selection{.table = QStringLiteral("JV"),
                     .index = view.index.isEmpty() ? QString::fromLatin1(JVListDefaultIndex) : view.index,
                     .filter = view.filter,
                     .filterParams = view.filterParams};
}

} // namespace

std::unique_ptr<PageProducer> jvListReport(Database &db, const ListOrderFilter &view,
                                           const ReportSettings &settings)
{
    auto records = std::make_shared<RecordStream>(db, listSelection(view));
    const AmountFormatter money(settings.locale);
    const QLocale locale = settings.locale;
    // The formatter and the locale are captured by value, because the source is called after this
    // function has returned and `settings` is only a reference.
    auto source = [records, money, locale](JVListRow &row) {
        Record r;
        if (!records->next(r)) return false;
        // A missing period, year or JV number is shown as 0, so an incomplete record still gets
        // its line.
        row.period = Periodppyyyy(r.integer(u"GLPeriod").value_or(0), r.integer(u"GLYear").value_or(0));
        row.number = QString::number(r.integer(u"JVNumber").value_or(0));
        row.source = r.text(u"Source");
        row.type = r.text(u"TransType");
        row.date = formatShortDate(r.date(u"TransDate"), locale);
        row.description = r.text(u"TransDescription");
        row.amount = money.parens(readAmountOrZero(r, u"JVAmount"));
        row.posted = r.boolean(u"Posted") ? QStringLiteral("True") : QStringLiteral("False");
        return true;
    };
    return std::make_unique<BandLayout<JVListRow>>(definition(settings), std::move(source));
}

CsvRows jvListCsv(Database &db, const ListOrderFilter &view)
{
    auto records = std::make_shared<RecordStream>(db, listSelection(view));
    return {{QStringLiteral("Period"), QStringLiteral("JV no."), QStringLiteral("Source"),
             QStringLiteral("Type"), QStringLiteral("Date"), QStringLiteral("Description"),
             QStringLiteral("Amount"), QStringLiteral("Posted")},
            [records](QStringList &fields) {
                Record r;
                if (!records->next(r)) return false;
                // The order must follow the header above. Dates are written in ISO form and
                // amounts exactly, so the output does not change with the locale; an invalid date
                // becomes an empty field.
                fields << Periodppyyyy(r.integer(u"GLPeriod").value_or(0), r.integer(u"GLYear").value_or(0))
                       << QString::number(r.integer(u"JVNumber").value_or(0)) << r.text(u"Source")
                       << r.text(u"TransType") << r.date(u"TransDate").toString(Qt::ISODate)
                       << r.text(u"TransDescription") << readAmountOrZero(r, u"JVAmount").toExactString()
                       << (r.boolean(u"Posted") ? QStringLiteral("True") : QStringLiteral("False"));
                return true;
            }};
}

} // namespace kor
