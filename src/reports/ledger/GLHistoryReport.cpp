/*
 * Lists general ledger history as a portrait page report and as CSV, both ending in a total when
 * there are rows. HistoryLines reads one record at a time and fills a HistoryLine, from which
 * either output takes its fields. The report adds up amounts in its onRow hook and prints the sum
 * in the summary band; the CSV function keeps its own sum and hands out the total as one extra
 * row. Each call makes its own reader and total, so two outputs do not disturb each other.
 */
#include "reports/ledger/GLHistoryReport.h"

#include "common/AmountFormatter.h"
#include "common/Dates.h"
#include "common/Period.h"
#include "common/SourceType.h"
#include "database/StoredMoney.h"
#include "ledger/AccountTexts.h"
#include "reports/engine/BandLayout.h"
#include "reports/engine/RecordStream.h"
#include "reports/engine/ReportPage.h"

namespace kor {

namespace {

// Most fields are finished texts. The date and amount stay typed because the report formats them
// for the locale, the CSV writes them in ISO and exact form, and the amount is also added up.
struct HistoryLine
{
    QString period, number, source, description, account, name;
    QDate date;
    Money amount;
};

// The window's records one at a time, with their display texts.
class HistoryLines
{
public:
    HistoryLines(Database &db, const GLHistoryFilter &filter) : m_records(db, filter.selection()), m_texts(db)
    {
    }

    bool next(HistoryLine &line)
    {
        Record r;
        if (!m_records.next(r)) return false;
        // A missing period or year is passed on as 0.
        line.period = Periodppyyyy(r.integer(u"GLPeriod").value_or(0), r.integer(u"GLYear").value_or(0));
        line.date = r.date(u"TransDate");
        // A record without a number gets a blank text instead of a 0; the null check also guards
        // the dereference of the optional.
        line.number = r.isNull(u"JVNumber") ? QString() : QString::number(*r.integer(u"JVNumber"));
        line.source = SourceType(r.text(u"Source"), r.text(u"TransType"));
        line.description = r.text(u"TransDescription");
        line.amount = readAmountOrZero(r, u"Amount");
        line.account = m_texts.GLAccountwSubs(r);
        line.name = m_texts.AccountNamewSubs(r);
        return true;
    }

private:
    RecordStream m_records;
    AccountTexts m_texts;
};

const QStringList &columnCaptions()
{
    static const QStringList captions{QStringLiteral("Period"),      QStringLiteral("Date"),
                                      QStringLiteral("JV no."),      QStringLiteral("Source"),
                                      QStringLiteral("Description"), QStringLiteral("Amount"),
                                      QStringLiteral("Account no."), QStringLiteral("Name")};
    return captions;
}

// `total` is shared by two functions stored in the definition: onRow adds to it and the summary
// reads it. They outlive this call, which is why it is a shared pointer and not a local sum.
ReportDefinition<HistoryLine> definition(const ReportSettings &settings, std::shared_ptr<Money> total)
{
    ReportDefinition<HistoryLine> def;
    applySettings(def, settings, Orientation::Portrait);
    const double width = def.contentWidth();
    def.title = Band<HistoryLine>(32).label({0, 0, width, 26}, ReportFont::boldFont(16),
                                            QStringLiteral("GL History"));

    const QStringList &c = columnCaptions();
    // Each entry is caption, left edge, width and optional alignment. The last column takes what
    // remains after 498, so the content width must be larger than that; a width of 560 would leave
    // 62 for the name.
    const std::vector<ReportColumn> columns = {{c[0], 0, 40, Qt::AlignRight},
                                               {c[1], 48, 50},
                                               {c[2], 100, 34, Qt::AlignRight},
                                               {c[3], 138, 40, Qt::AlignHCenter},
                                               {c[4], 182, 160},
                                               {c[5], 346, 72, Qt::AlignRight},
                                               {c[6], 424, 70},
                                               {c[7], 498, width - 498}};
    def.columnHeader = columnHeaderBetweenRules<HistoryLine>(columns, width, RuleWeight::Thin);

    const ReportFont font = ReportFont::regular(8);
    // The formatter and the locale are captured by value below, because the fields are formatted
    // after this function has returned.
    const AmountFormatter money(settings.locale);
    const QLocale locale = settings.locale;
    Band<HistoryLine> detail(14);
    // Captures by reference, which holds because it is called only within this function. The boxes
    // come from the header's columns, so moving a column moves its caption and values together.
    auto box = [&](size_t i) { return QRectF(columns[i].left, 1, columns[i].width, 13); };
    detail.field(box(0), font, &HistoryLine::period, Qt::AlignRight)
        .field(box(1), font, [locale](const HistoryLine &l) { return formatShortDate(l.date, locale); })
        .field(box(2), font, &HistoryLine::number, Qt::AlignRight)
        .field(box(3), font, &HistoryLine::source, Qt::AlignHCenter)
        .field(box(4), font, &HistoryLine::description)
        .field(
            box(5), font, [money](const HistoryLine &l) { return money.cr(l.amount); }, Qt::AlignRight)
        .field(box(6), font, &HistoryLine::account)
        .field(box(7), font, &HistoryLine::name);
    def.details.push_back(detail);
    // The sum is right only if the layout calls this once for each row and prints the summary
    // after the last one.
    def.onRow = [total](const HistoryLine &l) { *total += l.amount; };

    Band<HistoryLine> summary(20);
    // A report without rows gets no total line; the CSV form follows the same rule through its
    // count.
    summary.printIf = [](const BandContext<HistoryLine> &context) { return context.rowCount > 0; };
    // The rule ends at the right edge of the amount column, 346 + 72 = 418, and starts 70 to the
    // left of it, at 348.
    summary.rule(columns[5].left + columns[5].width - 70, 2, 70)
        .label({columns[4].left, 6, columns[4].width, 13}, ReportFont::boldFont(8),
               QStringLiteral("Report Total:"), Qt::AlignRight)
        .computed(
            {columns[5].left, 6, columns[5].width, 13}, font,
            [money, total](const BandContext<HistoryLine> &) { return money.cr(*total); }, Qt::AlignRight);
    def.summary = summary;
    def.pageFooter = standardPageFooter<HistoryLine>(width);
    return def;
}

} // namespace

std::unique_ptr<PageProducer> glHistoryReport(Database &db, const GLHistoryFilter &filter,
                                              const ReportSettings &settings)
{
    // The lambda shares ownership of the reader, which therefore lives as long as the layout that
    // pulls from it.
    auto lines = std::make_shared<HistoryLines>(db, filter);
    return std::make_unique<BandLayout<HistoryLine>>(
        definition(settings, std::make_shared<Money>()),
        [lines](HistoryLine &line) { return lines->next(line); });
}

CsvRows glHistoryCsv(Database &db, const GLHistoryFilter &filter)
{
    auto lines = std::make_shared<HistoryLines>(db, filter);
    // The total, the count and the flag live behind shared pointers because the lambda captures by
    // copy and is const: it can change what they point to, and its copies see the same state.
    auto total = std::make_shared<Money>();
    auto count = std::make_shared<qint64>(0);
    auto done = std::make_shared<bool>(false);
    return {columnCaptions(), [=](QStringList &fields) {
                HistoryLine l;
                // Once the flag is set, the reader is not asked again.
                if (!*done && lines->next(l)) {
                    ++*count;
                    *total += l.amount;
                    fields << l.period << l.date.toString(Qt::ISODate) << l.number << l.source
                           << l.description << l.amount.toExactString() << l.account << l.name;
                    return true;
                }
                // Two records give two rows, then the total on the third call and false on the
                // fourth. With no records the first call already returns false.
                if (*done || *count == 0) return false;
                *done = true;
                // Blank fields keep the row at eight columns, with the label under Description and
                // the sum under Amount.
                fields << QString() << QString() << QString() << QString() << QStringLiteral("Report Total:")
                       << total->toExactString() << QString() << QString();
                return true;
            }};
}

} // namespace kor
