/*
 * Produces the bank book and the bank reconciliation, each as printed pages and as CSV rows. The
 * bank book is pulled row by row from a BankBookStream. The reconciliation starts from a
 * ReconReportData, filled either from a stored reconciliation or from one still being worked on,
 * and recLines flattens it into one list that pages and CSV share. The row sources are closures
 * that own their stream or list through shared pointers, so they stay valid after the function
 * that made them returns, and each runs through its rows once.
 */
#include "banking/BankReports.h"

#include "banking/BankingError.h"
#include "common/AmountFormatter.h"
#include "common/Dates.h"
#include "common/SourceType.h"
#include "database/StoredMoney.h"
#include "reports/engine/BandLayout.h"
#include "reports/engine/ReportPage.h"

#include <QSqlRecord>

namespace kor {

namespace {

// Unposted is tested first and hides any clearing. A posted record cleared to 31 January 2027
// gives "C 2027-01-31", and a posted one not yet cleared gives an empty text.
QString clearedText(const BankBookRow &r)
{
    if (!r.posted) return QStringLiteral("unposted");
    return r.recnId ? QStringLiteral("C %1").arg(r.clearedTo.toString(Qt::ISODate)) : QString();
}

QString lineText(const BankBookRow &r)
{
    if (!r.bankLineId) return {};
    return r.lineDate.toString(Qt::ISODate) + u' ' + r.lineText;
}

// The order is a contract: bookDefinition takes its columns by position from this list, and
// bankBookCsv writes its fields in the same order. A new caption has to be added in all three
// places.
const QStringList &bookCaptions()
{
    static const QStringList c{
        QStringLiteral("Period"),  QStringLiteral("Date"),        QStringLiteral("JV no."),
        QStringLiteral("Source"),  QStringLiteral("Description"), QStringLiteral("Amount"),
        QStringLiteral("Balance"), QStringLiteral("Cleared"),     QStringLiteral("Statement line")};
    return c;
}

// Reads the bank, filter and opening balance from the book while building and keeps no reference
// to it. The closures capture their formatter, locale and opening balance by value because they
// run later, when the pages are laid out.
ReportDefinition<BankBookRow> bookDefinition(const BankBookStream &book, const ReportSettings &settings)
{
    ReportDefinition<BankBookRow> def;
    applySettings(def, settings, Orientation::Landscape);
    const double width = def.contentWidth();
    const AmountFormatter money(settings.locale);
    const BankBookBank &bank = book.bank();
    def.title =
        Band<BankBookRow>(62)
            .label({0, 0, width, 26}, ReportFont::boldFont(16), QStringLiteral("Bank Book"))
            .label(
                {0, 28, width, 14}, ReportFont::boldFont(10),
                QStringLiteral("%1 (GL account %2 %3)").arg(bank.bankName, bank.glAccount, bank.accountName))
            .label({0, 44, width / 2, 13}, ReportFont::regular(9), book.filter().describe())
            .label({width / 2, 44, width / 2, 13}, ReportFont::regular(9),
                   QStringLiteral("Opening balance: %1").arg(money.cr(book.opening())), Qt::AlignRight);
    const QStringList &c = bookCaptions();
    // Each entry gives caption, left edge and width. The last column takes what is left of the
    // page: at a content width of 700 it is 700 - 588 = 112 wide.
    const std::vector<ReportColumn> columns = {
        {c[0], 0, 40, Qt::AlignRight},     {c[1], 46, 52},   {c[2], 102, 36, Qt::AlignRight},
        {c[3], 142, 36, Qt::AlignHCenter}, {c[4], 180, 170}, {c[5], 354, 72, Qt::AlignRight},
        {c[6], 430, 76, Qt::AlignRight},   {c[7], 512, 72},  {c[8], 588, width - 588}};
    def.columnHeader = columnHeaderBetweenRules<BankBookRow>(columns, width, RuleWeight::Thin);
    const ReportFont font = ReportFont::regular(8);
    const QLocale locale = settings.locale;
    // Gives the detail field the left edge and width of its column header, so the two stay aligned
    // when a column is moved.
    auto box = [&](size_t i) { return QRectF(columns[i].left, 1, columns[i].width, 13); };
    Band<BankBookRow> detail(14);
    detail
        .field(
            box(0), font, [](const BankBookRow &r) { return Periodppyyyy(r.glPeriod, r.glYear); },
            Qt::AlignRight)
        .field(box(1), font, [locale](const BankBookRow &r) { return formatShortDate(r.date, locale); })
        .field(
            box(2), font, [](const BankBookRow &r) { return QString::number(r.jvNumber); }, Qt::AlignRight)
        .field(
            box(3), font, [](const BankBookRow &r) { return SourceType(r.source, r.transType); },
            Qt::AlignHCenter)
        .field(box(4), font, &BankBookRow::description)
        .field(
            box(5), font, [money](const BankBookRow &r) { return money.cr(r.amount); }, Qt::AlignRight)
        .field(
            box(6), font, [money](const BankBookRow &r) { return money.cr(r.balance); }, Qt::AlignRight)
        .field(box(7), font, clearedText)
        .field(box(8), font, lineText);
    def.details.push_back(detail);
    Band<BankBookRow> summary(20);
    summary.rule(columns[6].left, 2, columns[6].width)
        .label({columns[4].left, 6, columns[4].width, 13}, ReportFont::boldFont(8),
               QStringLiteral("Closing balance:"), Qt::AlignRight)
        .computed(
            {columns[6].left, 6, columns[6].width, 13}, ReportFont::boldFont(8),
            [money, opening = book.opening()](const BandContext<BankBookRow> &ctx) {
                // The row's running balance serves as the closing balance. Without a row, as for a
                // period with no records, nothing has moved and the opening balance is printed.
                return money.cr(ctx.row ? ctx.row->balance : opening);
            },
            Qt::AlignRight);
    def.summary = summary;
    def.pageFooter = standardPageFooter<BankBookRow>(width);
    return def;
}

// One line of the reconciliation report.
struct RecLine
{
    // Decides which of the three detail bands in recDefinition prints the line.
    enum Kind
    {
        Heading,
        Item,
        Figure
    } kind = Item;
    // Written to the CSV only, where it groups the lines; the printed bands show no section.
    QString section;
    QDate date;
    QString number;
    QString text;
    // Empty for headings, so that the CSV leaves the field blank instead of showing a zero.
    std::optional<Money> amount;
};

std::vector<RecLine> recLines(const ReconReportData &d)
{
    std::vector<RecLine> lines;
    const QString date = d.stmtDate.toString(Qt::ISODate);
    const auto figure = [&](const QString &section, const QString &text, Money amount) {
        lines.push_back({RecLine::Figure, section, {}, {}, text, amount});
    };
    figure(QStringLiteral("Statement"), QStringLiteral("Statement balance at %1").arg(date), d.stmtBalance);
    figure(QStringLiteral("Cleared"), QStringLiteral("Balance of the last reconciliation"), d.openingBalance);
    figure(QStringLiteral("Cleared"), QStringLiteral("Cleared balance (%1 record(s))").arg(d.clearedCount),
           d.clearedBalance);
    figure(QStringLiteral("Cleared"), QStringLiteral("Difference"), d.stmtBalance - d.clearedBalance);
    // Heading and total are written even for an empty list, so a section without records still
    // shows a count of 0. The total reuses the heading in lower case: "Total outstanding deposits
    // (3)".
    const auto items = [&](const QString &section, const QString &heading, const std::vector<ReconItem> &list,
                           Money total) {
        lines.push_back({RecLine::Heading, section, {}, {}, heading, std::nullopt});
        for (const ReconItem &i : list)
            lines.push_back(
                {RecLine::Item, section, i.date, QString::number(i.jvNumber), i.description, i.amount});
        figure(section, QStringLiteral("Total %1 (%2)").arg(heading.toLower()).arg(list.size()), total);
    };
    items(QStringLiteral("Deposits"), QStringLiteral("Outstanding deposits"), d.deposits,
          d.outstandingDeposits());
    items(QStringLiteral("Payments"), QStringLiteral("Outstanding payments"), d.payments,
          d.outstandingPayments());
    figure(QStringLiteral("Book"), QStringLiteral("Statement balance and outstanding records"),
           d.explainedBalance());
    figure(QStringLiteral("Book"), QStringLiteral("Book balance at %1").arg(date), d.bookBalance);
    // Appears only when the two balances disagree. It is book less explained, so a book balance of
    // 1,150.00 against 1,130.00 explained gives 20.00, and a negative figure means the book is the
    // lower one.
    if (d.explainedBalance() != d.bookBalance)
        figure(QStringLiteral("Book"), QStringLiteral("Not explained"), d.bookBalance - d.explainedBalance());
    return lines;
}

ReportDefinition<RecLine> recDefinition(const ReconReportData &d, const ReportSettings &settings)
{
    ReportDefinition<RecLine> def;
    applySettings(def, settings, Orientation::Portrait);
    const double width = def.contentWidth();
    const AmountFormatter money(settings.locale);
    // A recnId of zero stands for a reconciliation that has not been stored; openReconReport does
    // not set the field.
    const QString state =
        d.recnId ? QStringLiteral("Reconciliation %1").arg(d.recnId) : QStringLiteral("Not finished");
    def.title =
        Band<RecLine>(62)
            .label({0, 0, width, 26}, ReportFont::boldFont(16), QStringLiteral("Bank Reconciliation"))
            .label({0, 28, width, 14}, ReportFont::boldFont(10),
                   QStringLiteral("%1 (GL account %2 %3)").arg(d.bankName, d.glAccount, d.accountName))
            .label({0, 44, width / 2, 13}, ReportFont::regular(9),
                   QStringLiteral("Statement date %1").arg(d.stmtDate.toString(Qt::ISODate)))
            .label({width / 2, 44, width / 2, 13}, ReportFont::regular(9), state, Qt::AlignRight);
    const ReportFont font = ReportFont::regular(9);
    const QLocale locale = settings.locale;
    // Makes the print condition for one kind of line. The row is tested first because a band
    // context may come without one.
    const auto is = [](RecLine::Kind k) {
        return [k](const BandContext<RecLine> &c) { return c.row && c.row->kind == k; };
    };
    Band<RecLine> heading(20);
    heading.printIf = is(RecLine::Heading);
    heading.field({0, 5, width, 13}, ReportFont::boldFont(9), &RecLine::text);
    Band<RecLine> item(14);
    item.printIf = is(RecLine::Item);
    // Item amounts end at width - 100 and the figures below end at width, so totals stand in a
    // column of their own to the right of the amounts they add up.
    item.field({16, 1, 60, 13}, font, [locale](const RecLine &l) { return formatShortDate(l.date, locale); })
        .field({80, 1, 40, 13}, font, &RecLine::number, Qt::AlignRight)
        .field({128, 1, width - 128 - 190, 13}, font, &RecLine::text)
        .field(
            {width - 180, 1, 80, 13}, font,
            [money](const RecLine &l) { return money.cr(l.amount.value_or(Money())); }, Qt::AlignRight);
    Band<RecLine> fig(16);
    fig.printIf = is(RecLine::Figure);
    fig.field({0, 2, width - 100, 13}, ReportFont::boldFont(9), &RecLine::text)
        .field(
            {width - 90, 2, 90, 13}, ReportFont::boldFont(9),
            [money](const RecLine &l) { return money.cr(l.amount.value_or(Money())); }, Qt::AlignRight);
    // Every line is offered to all three bands, and their conditions let just the one for its kind
    // print.
    def.details = {heading, item, fig};
    def.pageFooter = standardPageFooter<RecLine>(width);
    return def;
}

// Lists the account's records up to the date that were uncleared as of that date, not as of today.
// A record of 20 January cleared by the reconciliation to 28 February is still outstanding in the
// report to 31 January, because that StmtDate is later. This lets an old reconciliation be printed
// again after newer ones exist.
std::vector<ReconItem> outstandingOf(Database &db, int glAccountId, const QDate &stmtDate)
{
    std::vector<ReconItem> items;
    // The date is put into the form the column is stored in, since the SQL compares it with stored
    // values directly.
    const QVariant date = db.dialect().toStorage(*Database::layout(u"GLHist").field(u"TransDate"), stmtDate);
    db.forEachRow(
        QStringLiteral("SELECT %1 FROM GLHist h LEFT JOIN BankClr c ON c.GLHistID = h.GLHistID "
                       "LEFT JOIN BankRecn r ON r.BankRecnID = c.BankRecnID "
                       "WHERE h.GLAccountID = :a AND h.TransDate <= :d "
                       "AND (c.GLHistID IS NULL OR r.StmtDate > :d) ORDER BY h.TransDate, h.GLHistID")
            .arg(QLatin1String(ReconItemColumns)),
        {{QStringLiteral("a"), glAccountId}, {QStringLiteral("d"), date}}, [&](const QSqlRecord &q) {
            items.push_back(reconItemOfRow(q));
            return true;
        });
    return items;
}

// Zero amounts go with the deposits. Payments keep their minus sign, so their total is negative
// and can be added to a balance as it is.
void split(ReconReportData &d, std::vector<ReconItem> items)
{
    for (ReconItem &i : items)
        (i.amount.isNegative() ? d.payments : d.deposits).push_back(std::move(i));
}

} // namespace

std::unique_ptr<PageProducer> bankBookReport(Database &db, int bankId, const BankBookFilter &filter,
                                             const ReportSettings &settings)
{
    auto book = std::make_shared<BankBookStream>(db, bankId, filter);
    // The closure shares ownership of the stream, which has to live as long as the pages are being
    // produced.
    return std::make_unique<BandLayout<BankBookRow>>(bookDefinition(*book, settings),
                                                     [book](BankBookRow &row) { return book->next(row); });
}

CsvRows bankBookCsv(Database &db, int bankId, const BankBookFilter &filter)
{
    auto book = std::make_shared<BankBookStream>(db, bankId, filter);
    return {bookCaptions(), [book](QStringList &fields) {
                BankBookRow r;
                if (!book->next(r)) return false;
                // Amounts are written with toExactString and dates in ISO form, independent of the
                // locale settings that the printed report follows.
                fields << Periodppyyyy(r.glPeriod, r.glYear) << r.date.toString(Qt::ISODate)
                       << QString::number(r.jvNumber) << SourceType(r.source, r.transType) << r.description
                       << r.amount.toExactString() << r.balance.toExactString() << clearedText(r)
                       << lineText(r);
                return true;
            }};
}

Money ReconReportData::outstandingDeposits() const
{
    Money total;
    for (const ReconItem &i : deposits)
        total += i.amount;
    return total;
}

Money ReconReportData::outstandingPayments() const
{
    Money total;
    for (const ReconItem &i : payments)
        total += i.amount;
    return total;
}

// Mixes stored and fresh figures: the statement balance, cleared balance and cleared count are
// those saved with the reconciliation, while the outstanding records and the book balance are
// worked out from the history as it is now. An unknown recnId throws a BankingError.
ReconReportData finishedReconReport(Database &db, int recnId)
{
    const std::optional<Record> r = db.findByKey(u"BankRecn", {recnId});
    if (!r) throw BankingError(QStringLiteral("There is no reconciliation %1.").arg(recnId));
    const BankBookBank bank = bankBookBankOf(db, r->integer(u"BankID").value_or(0));
    ReconReportData d;
    d.bankName = bank.bankName;
    d.glAccount = bank.glAccount;
    d.accountName = bank.accountName;
    d.recnId = recnId;
    d.stmtDate = r->date(u"StmtDate");
    d.stmtBalance = readAmountOrZero(*r, u"StmtBalance");
    d.clearedBalance = readAmountOrZero(*r, u"ClearedBalance");
    d.clearedCount = r->integer(u"ClearedCount").value_or(0);
    d.openingBalance = d.stmtBalance;
    // Walks the bank's reconciliations backwards from the newest and takes the first one dated
    // before this one. With statements to 31 January, 28 February and 31 March, the March report
    // finds February.
    const std::optional<Record> before = db.first({.table = QStringLiteral("BankRecn"),
                                                   .index = QStringLiteral("BankStmtDate"),
                                                   .reverse = true,
                                                   .rangeFrom = {bank.bankId},
                                                   .rangeTo = {bank.bankId},
                                                   .filter = QStringLiteral("StmtDate < :d"),
                                                   .filterParams = {{QStringLiteral("d"), d.stmtDate}}});
    // The bank's first reconciliation has no predecessor and opens at zero.
    d.openingBalance = before ? readAmountOrZero(*before, u"StmtBalance") : Money();
    split(d, outstandingOf(db, bank.glAccountId, d.stmtDate));
    d.bookBalance = bookBalanceTo(db, bank.glAccountId, d.stmtDate);
    return d;
}

// Counts every record not ticked at this moment as outstanding, so the report follows the ticks
// without anything being stored. The items are copied, which leaves the reconciliation itself
// untouched.
ReconReportData openReconReport(Database &db, const Reconciliation &recon)
{
    const BankBookBank bank = bankBookBankOf(db, recon.bankId());
    ReconReportData d;
    d.bankName = bank.bankName;
    d.glAccount = bank.glAccount;
    d.accountName = bank.accountName;
    d.stmtDate = recon.stmtDate();
    d.stmtBalance = recon.stmtBalance();
    d.openingBalance = recon.openingBalance();
    d.clearedBalance = recon.clearedBalance();
    d.clearedCount = recon.tickedCount();
    std::vector<ReconItem> open;
    for (size_t i = 0; i < recon.items().size(); ++i)
        if (!recon.ticked(i)) open.push_back(recon.items()[i]);
    split(d, std::move(open));
    d.bookBalance = bookBalanceTo(db, bank.glAccountId, d.stmtDate);
    return d;
}

std::unique_ptr<PageProducer> bankRecReport(ReconReportData data, const ReportSettings &settings)
{
    auto lines = std::make_shared<std::vector<RecLine>>(recLines(data));
    // The position lies behind a shared pointer so that copies of the closure advance together,
    // and because a lambda that is not mutable could not change a captured counter.
    auto next = std::make_shared<size_t>(0);
    return std::make_unique<BandLayout<RecLine>>(recDefinition(data, settings), [lines, next](RecLine &l) {
        if (*next >= lines->size()) return false;
        l = (*lines)[(*next)++];
        return true;
    });
}

CsvRows bankRecCsv(ReconReportData data)
{
    auto lines = std::make_shared<std::vector<RecLine>>(recLines(data));
    auto next = std::make_shared<size_t>(0);
    return {{QStringLiteral("Section"), QStringLiteral("Date"), QStringLiteral("JV no."),
             QStringLiteral("Description"), QStringLiteral("Amount")},
            [lines, next](QStringList &fields) {
                if (*next >= lines->size()) return false;
                const RecLine &l = (*lines)[(*next)++];
                // Headings and figures carry no date, and headings no amount; those fields are
                // left empty so each row keeps its five columns.
                fields << l.section << (l.date.isValid() ? l.date.toString(Qt::ISODate) : QString())
                       << l.number << l.text << (l.amount ? l.amount->toExactString() : QString());
                return true;
            }};
}

} // namespace kor
