/*
 * Prints a single journal voucher, or writes it as CSV rows, with its lines split into debits and
 * credits and totalled. The JV record is looked up first, and without one there is no report or
 * CSV at all. JVLines then feeds the lines page by page to either output, and isDebit() makes the
 * same split in both. The report gathers its totals through callbacks that share one Totals
 * object, while the CSV source adds them up itself and writes them as a closing row.
 */
#include "reports/lists/JVReport.h"

#include "common/AccountKey.h"
#include "common/AmountFormatter.h"
#include "common/Dates.h"
#include "common/Period.h"
#include "common/SourceType.h"
#include "database/Database.h"
#include "database/StoredMoney.h"
#include "reports/engine/BandLayout.h"
#include "reports/engine/ReportPage.h"

#include <QSqlRecord>

namespace kor {

namespace {

struct JVLineRow
{
    // The same in every row of a report; the group in definition() uses it as its key.
    int jvId = 0;
    // Signed as stored; the split into debit and credit is made only on output.
    Money amount;
    QString account, name;
};

struct JVHeader
{
    QString number, sourceType, period, date, description;
    bool autoReverse = false;
};

// The lines of one JV in Seq order with their accounts' numbers and names,
// read a page of lines at a time.
class JVLines
{
public:
    // Runs no query; the first call of next() does. The object keeps a reference, so the database
    // must outlive it.
    JVLines(Database &db, int jvId) : m_db(db), m_jvId(jvId) {}

    bool next(JVLineRow &row)
    {
        // The page is used up, or none has been read yet. Each query asks for the lines after the
        // last Seq delivered, so 450 lines arrive as 200, 200 and 50. This needs Seq to be unique
        // within a JV, because a repeated value split across two pages would be passed over.
        if (m_position == m_page.size()) {
            if (m_exhausted) return false;
            m_page =
                m_db.query(sql(), {{QStringLiteral("jv"), m_jvId}, {QStringLiteral("after"), m_lastSeq}});
            m_position = 0;
            // A short page is the last one, which saves a further query. With exactly 400 lines
            // the second page is full, so a third query runs, returns nothing and ends the read.
            m_exhausted = qsizetype(m_page.size()) < PageSize;
            if (m_page.empty()) return false;
        }
        const QSqlRecord &r = m_page[m_position++];
        // Set before the amount is read, because the lambda below puts this Seq into its text. It
        // is also where the next page starts.
        m_lastSeq = r.value(QStringLiteral("Seq")).toLongLong();
        auto text = [&r](const char *column) { return r.value(QLatin1String(column)).toString(); };
        row.jvId = m_jvId;
        // A line without an amount counts as zero and so lands on the credit side.
        row.amount = readAmount(r.value(QStringLiteral("GLAmount")), u"JVDet", u"GLAmount", [&] {
                         return QStringLiteral("JVID %1, Seq %2").arg(m_jvId).arg(m_lastSeq);
                     }).value_or(Money());
        row.account = GLAccountwSubs(text("GLAccount"), text("Sub1"), text("Sub2"), text("Sub3"));
        row.name =
            AccountNamewSubs(text("AccountName"), text("Sub1Name"), text("Sub2Name"), text("Sub3Name"));
        return true;
    }

private:
    static constexpr int PageSize = 200;

    static QString sql()
    {
        // The left joins keep a line whose account or sub-accounts are not found; its names come
        // back empty and its amount still counts. The order by Seq is what makes paging by the
        // last Seq work.
        return QStringLiteral(
                   "SELECT d.Seq AS Seq, d.GLAmount AS GLAmount, a.GLAccount AS GLAccount,"
                   " a.AccountName AS AccountName, s1.SubAccount AS Sub1, s1.SubAccountName AS Sub1Name,"
                   " s2.SubAccount AS Sub2, s2.SubAccountName AS Sub2Name,"
                   " s3.SubAccount AS Sub3, s3.SubAccountName AS Sub3Name"
                   " FROM JVDet d"
                   " LEFT JOIN GLAccnt a ON a.GLAccountID = d.GLAccountID"
                   " LEFT JOIN GLAcSub1 s1 ON s1.SubAccountID = d.SubAccount1ID"
                   " LEFT JOIN GLAcSub2 s2 ON s2.SubAccountID = d.SubAccount2ID"
                   " LEFT JOIN GLAcSub3 s3 ON s3.SubAccountID = d.SubAccount3ID"
                   " WHERE d.JVID = :jv AND d.Seq > :after ORDER BY d.Seq LIMIT ") +
               QString::number(PageSize);
    }

    Database &m_db;
    int m_jvId;
    // Starts at the lowest int rather than 0, so that lines with a zero or negative Seq are read
    // too.
    qint64 m_lastSeq = std::numeric_limits<int>::min();
    std::vector<QSqlRecord> m_page;
    size_t m_position = 0;
    bool m_exhausted = false;
};

struct Totals
{
    Money debit, credit;
};

// A line above 0 is a debit; 0 and below a credit, shown as a positive amount.
bool isDebit(Money amount)
{
    return amount.isPositive();
}

// `totals` is shared by the row callback, the group start and the footer, so all three must hold
// the same object.
ReportDefinition<JVLineRow> definition(const JVHeader &jv, const ReportSettings &settings,
                                       std::shared_ptr<Totals> totals)
{
    ReportDefinition<JVLineRow> def;
    applySettings(def, settings, Orientation::Portrait);
    const double width = def.contentWidth();
    const ReportFont caption = ReportFont::boldFont(8), font = ReportFont::regular(8);

    Band<JVLineRow> title(70);
    title.label({0, 0, 400, 26}, ReportFont::boldFont(16), QStringLiteral("JV:  ") + jv.number);
    if (jv.autoReverse)
        title.label({width - 200, 6, 200, 16}, ReportFont::boldFont(10), QStringLiteral("Auto-Reverse"),
                    Qt::AlignRight);
    title.label({0, 32, 48, 13}, caption, QStringLiteral("Source:"))
        .label({54, 32, 80, 13}, font, jv.sourceType)
        .label({180, 32, 48, 13}, caption, QStringLiteral("Period:"))
        .label({234, 32, 80, 13}, font, jv.period)
        .label({360, 32, 36, 13}, caption, QStringLiteral("Date:"))
        .label({402, 32, 80, 13}, font, jv.date)
        .label({0, 50, 72, 13}, caption, QStringLiteral("Description:"))
        .label({78, 50, width - 78, 13}, font, jv.description);
    def.title = title;

    // Kept as named columns because the header, the detail cells, the total rules and the footer
    // all take their edges from them.
    const ReportColumn debit{QStringLiteral("Debit"), 60, 90, Qt::AlignRight};
    const ReportColumn credit{QStringLiteral("Credit"), 160, 90, Qt::AlignRight};
    const ReportColumn account{QStringLiteral("Account no."), 270, 130};
    const ReportColumn name{QStringLiteral("Name"), 408, width - 408};
    def.columnHeader =
        columnHeaderBetweenRules<JVLineRow>({debit, credit, account, name}, width, RuleWeight::Thin);

    const AmountFormatter money(settings.locale);
    Band<JVLineRow> detail(14);
    // Exactly one of the two amount cells is filled on each line. A credit is negated first, so
    // -60.00 is shown as a positive amount in the credit column.
    detail
        .field(
            {debit.left, 1, debit.width, 13}, font,
            [money](const JVLineRow &r) { return isDebit(r.amount) ? money.parens(r.amount) : QString(); },
            Qt::AlignRight)
        .field(
            {credit.left, 1, credit.width, 13}, font,
            [money](const JVLineRow &r) { return isDebit(r.amount) ? QString() : money.parens(-r.amount); },
            Qt::AlignRight)
        .field({account.left, 1, account.width, 13}, font, &JVLineRow::account)
        .field({name.left, 1, name.width, 13}, font, &JVLineRow::name);
    def.details.push_back(detail);

    // Sums the lines as they pass: 100, -60 and -40 give a debit of 100 and a credit of 60 + 40 =
    // 100.
    def.onRow = [totals](const JVLineRow &r) {
        if (isDebit(r.amount))
            totals->debit += r.amount;
        else
            totals->credit += -r.amount;
    };
    Group<JVLineRow> group;
    // All lines carry the same JV id, so they form one group, whose footer holds the totals.
    group.key = [](const JVLineRow &r) { return QString::number(r.jvId); };
    // The reset has to come before the first line is added, or that line would be missing from the
    // totals.
    group.onStart = [totals](const JVLineRow &) { *totals = {}; };
    Band<JVLineRow> footer(22);
    // Both rules are 70 long and end at the right edge of their column: the debit one runs from 80
    // to 150.
    footer.rule(debit.left + debit.width - 70, 2, 70).rule(credit.left + credit.width - 70, 2, 70);
    // The amounts are computed fields, not labels, because the totals are still zero while the
    // definition is being built and are known only once the lines have passed.
    footer.label({0, 6, 54, 13}, caption, QStringLiteral("Totals:"))
        .computed(
            {debit.left, 6, debit.width, 13}, font,
            [money, totals](const BandContext<JVLineRow> &) { return money.parens(totals->debit); },
            Qt::AlignRight)
        .computed(
            {credit.left, 6, credit.width, 13}, font,
            [money, totals](const BandContext<JVLineRow> &) { return money.parens(totals->credit); },
            Qt::AlignRight);
    group.footer = footer;
    def.groups.push_back(group);
    def.pageFooter = standardPageFooter<JVLineRow>(width);
    return def;
}

} // namespace

std::unique_ptr<PageProducer> jvReport(Database &db, int jvId, const ReportSettings &settings)
{
    // Returns null when there is no such JV, so the caller must test the result before using it.
    const std::optional<Record> r = db.findByKey(u"JV", {jvId});
    if (!r) return nullptr;
    JVHeader jv;
    jv.number = QString::number(r->integer(u"JVNumber").value_or(0));
    jv.sourceType = SourceType(r->text(u"Source"), r->text(u"TransType"));
    jv.period = Periodppyyyy(r->integer(u"GLPeriod").value_or(0), r->integer(u"GLYear").value_or(0));
    jv.date = formatShortDate(r->date(u"TransDate"), settings.locale);
    jv.description = r->text(u"TransDescription");
    jv.autoReverse = r->boolean(u"AutoReverse");

    // Owned by the source alone from here on; it reads from `db` while pages are being made, so
    // the database must outlive the producer.
    auto lines = std::make_shared<JVLines>(db, jvId);
    return std::make_unique<BandLayout<JVLineRow>>(definition(jv, settings, std::make_shared<Totals>()),
                                                   [lines](JVLineRow &row) { return lines->next(row); });
}

std::optional<CsvRows> jvCsv(Database &db, int jvId)
{
    // Tells a JV that does not exist from one that merely has no lines: the latter gives a header
    // and no rows.
    if (!db.findByKey(u"JV", {jvId})) return std::nullopt;
    auto lines = std::make_shared<JVLines>(db, jvId);
    auto totals = std::make_shared<Totals>();
    // The lambda captures by value and is not mutable, so everything that changes between calls
    // sits behind a pointer.
    auto done = std::make_shared<bool>(false);
    auto any = std::make_shared<bool>(false);
    return CsvRows{{QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Account no."),
                    QStringLiteral("Name")},
                   [=](QStringList &fields) {
                       // The rows go through three stages: the lines, one totals row, then the
                       // end. This flag keeps the totals from being written a second time.
                       if (*done) return false;
                       JVLineRow row;
                       if (lines->next(row)) {
                           *any = true;
                           // The amount goes into one of the first two fields and an empty string
                           // into the other, so each row has four fields.
                           if (isDebit(row.amount)) {
                               totals->debit += row.amount;
                               fields << row.amount.toExactString() << QString();
                           } else {
                               totals->credit += -row.amount;
                               fields << QString() << (-row.amount).toExactString();
                           }
                           fields << row.account << row.name;
                           return true;
                       }
                       *done = true;
                       if (!*any) return false; // the totals print under lines only
                       // The sums stand under Debit and Credit, which leaves the label to the
                       // account column and the name empty.
                       fields << totals->debit.toExactString() << totals->credit.toExactString()
                              << QStringLiteral("Totals:") << QString();
                       return true;
                   }};
}

} // namespace kor
