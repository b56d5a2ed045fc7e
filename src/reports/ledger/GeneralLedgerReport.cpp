/*
 * Prints or exports one fiscal period of the general ledger, account by account, reading from the
 * database as it goes. GeneralLedgerLines feeds both outputs: its next gives an account line, then
 * that account's history lines, then a footer if there were any. The page definition turns these
 * kinds into a group heading, detail rows and a group footer, while the CSV writes one row for a
 * line and two for a footer. Running totals belong to the current account only, so lines must be
 * taken in order from one object.
 */
#include "reports/ledger/GeneralLedgerReport.h"

#include "common/AmountFormatter.h"
#include "common/Dates.h"
#include "common/SourceType.h"
#include "database/Database.h"
#include "database/StoredMoney.h"
#include "reports/engine/BandLayout.h"
#include "reports/engine/RecordStream.h"
#include "reports/engine/ReportPage.h"

namespace kor {

namespace {

// An absent sub-account becomes a null of type int rather than an invalid QVariant, so it still
// holds its place among the index range values.
QVariant idOrNull(const std::optional<int> &id)
{
    return id ? QVariant(*id) : QVariant(QMetaType(QMetaType::Int));
}

} // namespace

QString periodTotalsLabel(GLPeriod period)
{
    // Pads the period to two digits with zeros, so 3 gives "03" and 12 stays "12". The page footer
    // and the CSV totals row both take their caption from here.
    return QStringLiteral("Period %1 Totals:").arg(period, 2, 10, QLatin1Char('0'));
}

// The account rows are all read here, already sorted for printing; history is not touched until
// next is called. The vector must not change afterwards, because m_current points into it.
GeneralLedgerLines::GeneralLedgerLines(Database &db, FiscalPeriod period, const QString &accountNo)
    : m_db(db), m_period(period), m_accounts(readLedgerRows(db, period.year, LedgerRowSet::Actual, accountNo))
{
}

// Defaulted here and not in the header, where RecordStream is only declared: destroying the
// unique_ptr needs the complete type.
GeneralLedgerLines::~GeneralLedgerLines() = default;

// An open m_history means the current account is still being read, and a null one means the next
// account is due. A key with two history records therefore takes four calls: account, line, line,
// footer. Only the account step clears the caller's object; the other steps set just the fields of
// their kind, so check kind before reading the rest.
bool GeneralLedgerLines::next(GeneralLedgerLine &line)
{
    if (m_history) {
        Record history;
        if (m_history->next(history)) {
            const Money amount = readAmountOrZero(history, u"Amount");
            line.kind = GeneralLedgerLine::Kind::Line;
            line.number = m_current->number;
            line.name = m_current->name;
            line.sourceType = SourceType(history.text(u"Source"), history.text(u"TransType"));
            line.jvNumber = history.integer(u"JVNumber").value_or(0);
            line.date = history.date(u"TransDate");
            line.description = descriptionPlus(history);
            line.amount = amount;
            // Debits and credits are both kept as positive totals while the net keeps the sign.
            // Amounts of 100 and -40 give debits 100, credits 40 and net 60.
            if (amount.isPositive())
                m_debits += amount;
            else
                m_credits -= amount; // an amount of 0 is a credit of 0
            m_net += amount;
            ++m_lines;
            return true;
        }
        // Dropped before the footer is returned, so the next call goes on to the next account and
        // does not read a finished stream again.
        m_history.reset();
        // Nothing follows the account line of a key without history in the period.
        if (m_lines > 0) {
            line.kind = GeneralLedgerLine::Kind::Footer;
            line.number = m_current->number;
            line.name = m_current->name;
            line.debits = m_debits;
            line.credits = m_credits;
            line.net = m_net;
            // The closing balance comes from the stored period amounts of the account row, not
            // from the opening balance plus m_net, which is summed from history.
            line.closing = m_current->balanceThrough(m_period.period);
            return true;
        }
    }
    // With m_history null and no accounts left, further calls keep returning false.
    if (m_next == m_accounts.size()) return false;
    m_current = &m_accounts[m_next++];
    // Clears what an earlier account or line left behind and sets the kind back to Account, its
    // default.
    line = GeneralLedgerLine{};
    line.number = m_current->number;
    line.name = m_current->name;
    // Sums up to the period before the one reported: for period 3 this is OpeningBal + Amount1 +
    // Amount2, and for period 1 it is OpeningBal alone.
    line.opening = m_current->balanceThrough(m_period.period - 1);
    const AccountKey &key = m_current->key;
    const std::vector<QVariant> range = {key.GLAccountID,
                                         idOrNull(key.SubAccount1ID),
                                         idOrNull(key.SubAccount2ID),
                                         idOrNull(key.SubAccount3ID),
                                         m_period.year,
                                         m_period.period};
    // Equal lower and upper bounds select just the records that match all six values: the account,
    // its three sub-accounts, the year and the period. For account 7 without sub-accounts in
    // period 3 of 2004 the range is 7, null, null, null, 2004, 3.
    m_history =
        std::make_unique<RecordStream>(m_db, Selection{.table = QStringLiteral("GLHist"),
                                                       .index = QStringLiteral("GLAccountIDPeriodSourceJV"),
                                                       .rangeFrom = range,
                                                       .rangeTo = range});
    // Must be cleared for each account, or its footer would include the previous one's totals.
    // m_lines also decides whether there is a footer at all.
    m_debits = m_credits = m_net = Money();
    m_lines = 0;
    return true;
}

// Only records from payables or receivables with a vendor or customer id get the party added;
// others keep their stored description. An unknown party adds nothing, since partyText then
// returns an empty text.
QString GeneralLedgerLines::descriptionPlus(const Record &history)
{
    const QString description = history.text(u"TransDescription");
    const QString source = history.text(u"Source");
    std::optional<int> id;
    if (source == SourceAP) id = history.integer(u"VendorID");
    if (source == SourceAR) id = history.integer(u"CustomerID");
    if (!id) return description;
    return description + (source == SourceAP
                              ? partyText(QStringLiteral("Vendor"), QStringLiteral("Vendor"), *id)
                              : partyText(QStringLiteral("Customer"), QStringLiteral("Customer"), *id));
}

// " for " + name + " (" + number + ")" of the vendor or customer; empty when
// it is not found.
QString GeneralLedgerLines::partyText(const QString &table, const QString &prefix, int id)
{
    // The table name is part of the key because a vendor and a customer can have the same id:
    // "Vendor12" and "Customer12" are separate entries.
    const QString cacheKey = table + QString::number(id);
    const auto cached = m_parties.constFind(cacheKey);
    if (cached != m_parties.cend()) return *cached;
    QString text;
    if (const std::optional<Record> party = m_db.findByKey(table, {id}))
        text = QStringLiteral(" for ") + party->text(QString(prefix + QStringLiteral("Name"))) +
               QStringLiteral(" (") + party->text(QString(prefix + QStringLiteral("No"))) + QLatin1Char(')');
    // An empty text is stored too, so a party that was not found is not looked up again for its
    // later records.
    m_parties.insert(cacheKey, text);
    return text;
}

namespace {

using Line = GeneralLedgerLine;

// Horizontal positions shared by the column header, the detail rows and the group bands, so that
// amounts line up. From the description on, columns are 4 apart: debit runs from 456 to 540,
// credit starts at 544, and balance ends at 720.
struct Columns
{
    static constexpr double sourceType = 6, sourceTypeWidth = 44;
    static constexpr double jv = 46, jvWidth = 40;
    static constexpr double date = 92, dateWidth = 56;
    static constexpr double description = 156, descriptionWidth = 296;
    static constexpr double debit = 456, credit = 544, balance = 632, amountWidth = 84, balanceWidth = 88;
};

// Takes the band by value and returns it with a print condition that replaces any it had. The null
// check comes first because a band can be evaluated without a current row.
Band<Line> ofKind(Band<Line> band, Line::Kind kind)
{
    band.printIf = [kind](const BandContext<Line> &c) { return c.row && c.row->kind == kind; };
    return band;
}

// The account line has no detail band: it shows through the group header, which prints its opening
// balance. History lines use the one detail band, and footer lines the group footer.
ReportDefinition<Line> definition(FiscalPeriod period, const ReportSettings &settings)
{
    ReportDefinition<Line> def;
    applySettings(def, settings, Orientation::Portrait);
    const double width = def.contentWidth();
    def.title = Band<Line>(32)
                    .label({0, 0, 240, 26}, ReportFont::boldFont(16), QStringLiteral("General Ledger"))
                    .label({248, 6, 240, 18}, ReportFont::boldFont(10), periodLabel(period));
    def.columnHeader = columnHeaderBetweenRules<Line>(
        {{QStringLiteral("Account"), 0, 60},
         {QStringLiteral("JV no."), Columns::jv, Columns::jvWidth, Qt::AlignRight},
         {QStringLiteral("Date"), Columns::date, Columns::dateWidth},
         {QStringLiteral("Description"), Columns::description, Columns::descriptionWidth},
         {QStringLiteral("Debit"), Columns::debit, Columns::amountWidth, Qt::AlignRight},
         {QStringLiteral("Credit"), Columns::credit, Columns::amountWidth, Qt::AlignRight},
         {QStringLiteral("Balance"), Columns::balance, Columns::balanceWidth, Qt::AlignRight}},
        width);

    // The lambdas below copy the formatter and the locale, since they run after this function has
    // returned and must not refer to settings.
    const AmountFormatter money(settings.locale);
    const QLocale locale = settings.locale;
    const ReportFont font = ReportFont::regular(8), bold = ReportFont::boldFont(8);
    // Each account is a group: its heading with the opening balance, its
    // lines, its totals; a page it runs onto starts with its heading again.
    Group<Line> account;
    account.key = &Line::number;
    account.header = Band<Line>(16);
    // The caption box starts at 484 and is 140 wide, so the right-aligned text ends at 624, just
    // left of the balance at 632. The closing balance caption uses the same box.
    account.header.field({0, 2, 90, 13}, bold, &Line::number)
        .field({96, 2, 350, 13}, bold, &Line::name)
        .label({Columns::credit - 60, 2, Columns::amountWidth + 56, 13}, font,
               QStringLiteral("Opening Balance:"), Qt::AlignRight)
        .field(
            {Columns::balance, 2, Columns::balanceWidth, 13}, font,
            [money](const Line &l) { return money.cr(l.opening); }, Qt::AlignRight);
    // Leaves out the opening balance, which belongs only at the start of the account.
    account.continued = Band<Line>(16);
    account.continued.field({0, 2, 90, 13}, bold, &Line::number)
        .field({96, 2, 350, 13}, bold,
               [](const Line &l) -> QString { return l.name + QStringLiteral(" (continued)"); });

    Band<Line> history(14);
    // Exactly one of the two amount cells is filled on each line. An amount of -40 shows as 40
    // under Credit, and 0 also goes to the credit side, as it does in the totals.
    history.field({Columns::sourceType, 1, Columns::sourceTypeWidth, 13}, font, &Line::sourceType)
        .field(
            {Columns::jv, 1, Columns::jvWidth, 13}, font,
            [](const Line &l) { return QString::number(l.jvNumber); }, Qt::AlignRight)
        .field({Columns::date, 1, Columns::dateWidth, 13}, font,
               [locale](const Line &l) { return formatShortDate(l.date, locale); })
        .field({Columns::description, 1, Columns::descriptionWidth, 13}, font, &Line::description)
        .field(
            {Columns::debit, 1, Columns::amountWidth, 13}, font,
            [money](const Line &l) { return l.amount.isPositive() ? money.parens(l.amount) : QString(); },
            Qt::AlignRight)
        .field(
            {Columns::credit, 1, Columns::amountWidth, 13}, font,
            [money](const Line &l) { return l.amount.isPositive() ? QString() : money.parens(-l.amount); },
            Qt::AlignRight);
    def.details.push_back(ofKind(history, Line::Kind::Line));

    const QString totalsCaption = periodTotalsLabel(period.period);
    // A reference into account, so the footer must be finished before account is moved into the
    // definition.
    Band<Line> &footer = account.footer;
    footer = Band<Line>(38);
    // The band has two tiers: debits, credits and net at 5, then a rule at 20 and the closing
    // balance at 23, which ends at 36 within the height of 38.
    footer.rule(Columns::debit + 20, 2, Columns::amountWidth - 20)
        .rule(Columns::credit + 20, 2, Columns::amountWidth - 20)
        .label({Columns::description, 5, Columns::descriptionWidth, 13}, bold, totalsCaption)
        .field(
            {Columns::debit, 5, Columns::amountWidth, 13}, font,
            [money](const Line &l) { return money.parens(l.debits); }, Qt::AlignRight)
        .field(
            {Columns::credit, 5, Columns::amountWidth, 13}, font,
            [money](const Line &l) { return money.parens(l.credits); }, Qt::AlignRight)
        .field(
            {Columns::balance, 5, Columns::balanceWidth, 13}, font,
            [money](const Line &l) { return money.cr(l.net); }, Qt::AlignRight)
        .rule(Columns::balance + 20, 20, Columns::balanceWidth - 20)
        .label({Columns::credit - 60, 23, Columns::amountWidth + 56, 13}, font,
               QStringLiteral("Closing Balance:"), Qt::AlignRight)
        .field(
            {Columns::balance, 23, Columns::balanceWidth, 13}, font,
            [money](const Line &l) { return money.cr(l.closing); }, Qt::AlignRight);
    // An account without lines in the period prints its heading alone.
    footer.printIf = [](const BandContext<Line> &c) { return c.row && c.row->kind == Line::Kind::Footer; };
    def.groups.push_back(std::move(account));
    def.pageFooter = standardPageFooter<Line>(width);
    return def;
}

} // namespace

// Accounts are read before this returns, but history and party names are read while pages are
// produced, so the database must stay open and outlive the producer.
std::unique_ptr<PageProducer> generalLedgerReport(Database &db, FiscalPeriod period,
                                                  const ReportSettings &settings, const QString &accountNo)
{
    // Shared because GeneralLedgerLines owns its stream through a unique_ptr and cannot be copied,
    // while the lambda holding it can.
    auto lines = std::make_shared<GeneralLedgerLines>(db, period, accountNo);
    return std::make_unique<BandLayout<Line>>(definition(period, settings),
                                              [lines](Line &line) { return lines->next(line); });
}

CsvRows generalLedgerCsv(Database &db, FiscalPeriod period, const QString &accountNo)
{
    // Has its own GeneralLedgerLines, so an export does not disturb the position of a report being
    // shown.
    auto lines = std::make_shared<GeneralLedgerLines>(db, period, accountNo);
    // A footer prints two rows, its totals and the closing balance.
    auto closing = std::make_shared<std::optional<QStringList>>();
    return {{QStringLiteral("Kind"), QStringLiteral("Account no."), QStringLiteral("Name"),
             QStringLiteral("Source"), QStringLiteral("JV no."), QStringLiteral("Date"),
             QStringLiteral("Description"), QStringLiteral("Debit"), QStringLiteral("Credit"),
             QStringLiteral("Balance")},
            [lines, closing, period = period.period](QStringList &fields) {
                // A waiting closing row goes out before another line is read, which keeps it
                // directly after its totals. An account with two records gives five rows: account,
                // line, line, totals, closing.
                if (*closing) {
                    fields = **closing;
                    closing->reset();
                    return true;
                }
                Line l;
                if (!lines->next(l)) return false;
                // Kind, key, source, JV no., date, description, debit, credit, balance.
                auto row = [&l](const char *kind, const QString &source, const QString &jv,
                                const QString &date, const QString &description, const QString &debit,
                                const QString &credit, const QString &balance) {
                    // Fills all ten columns of the header; callers pass empty texts for those that
                    // do not apply to the kind.
                    return QStringList{QLatin1String(kind), l.number, l.name, source, jv, date,
                                       description,         debit,    credit, balance};
                };
                // Amounts are written as exact strings and dates in ISO form, independent of the
                // locale the printed report uses.
                switch (l.kind) {
                case Line::Kind::Account:
                    fields = row("account", {}, {}, {}, QStringLiteral("Opening Balance:"), {}, {},
                                 l.opening.toExactString());
                    break;
                case Line::Kind::Line:
                    fields =
                        row("line", l.sourceType, QString::number(l.jvNumber), l.date.toString(Qt::ISODate),
                            l.description, l.amount.isPositive() ? l.amount.toExactString() : QString(),
                            l.amount.isPositive() ? QString() : (-l.amount).toExactString(), {});
                    break;
                case Line::Kind::Footer:
                    // The Balance column holds the net of the period in this row and the closing
                    // balance in the next one.
                    fields = row("totals", {}, {}, {}, periodTotalsLabel(period), l.debits.toExactString(),
                                 l.credits.toExactString(), l.net.toExactString());
                    *closing = row("closing", {}, {}, {}, QStringLiteral("Closing Balance:"), {}, {},
                                   l.closing.toExactString());
                    break;
                }
                return true;
            }};
}

} // namespace kor
