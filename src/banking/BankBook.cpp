/*
 * Builds a bank's register from its GL account: posted history first, then the lines of unposted
 * JVs, with a running balance. The stream looks up the bank, works out the opening balance and the
 * history selection, then loads batches on demand as rows are asked for. Each batch gets its
 * cleared marks and statement lines from a few queries over its IDs, and its balances carry on
 * from the batch before. Batches must therefore be read in order, starting from an opening balance
 * that matches the filter.
 */
#include "banking/BankBook.h"

#include "banking/BankingError.h"
#include "database/StoredMoney.h"

#include <QSqlRecord>
#include <unordered_map>

namespace kor {

namespace {

QString dateText(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

// Converts the date to the form the dialect stores for GLHist.TransDate, so that the SQL
// comparison is like with like. The unposted query binds the same value against JV.TransDate, so
// the two columns have to share one storage form.
QVariant dateParam(Database &db, const QDate &d)
{
    return db.dialect().toStorage(*Database::layout(u"GLHist").field(u"TransDate"), d);
}

// The date ends of the filter as a condition over `prefix`TransDate.
QString dateCondition(Database &db, const BankBookFilter &f, const QString &prefix, QVariantMap &params)
{
    QStringList c;
    if (f.from.isValid()) {
        c << prefix + QStringLiteral("TransDate >= :from");
        params[QStringLiteral("from")] = dateParam(db, f.from);
    }
    if (f.to.isValid()) {
        c << prefix + QStringLiteral("TransDate <= :to");
        params[QStringLiteral("to")] = dateParam(db, f.to);
    }
    // Empty when neither end is set, so a caller has to test the text before putting an AND in
    // front of it.
    return c.join(QStringLiteral(" AND "));
}

// A sum the engine adds up exactly: SQLite sums integers as integers and
// stops at an overflow, PostgreSQL's numeric sum fails the cast to bigint.
Money sumOf(Database &db, const QString &where, const QVariantMap &params)
{
    Money total;
    db.forEachRow(QStringLiteral("SELECT CAST(COALESCE(SUM(Amount), 0) AS BIGINT) FROM GLHist WHERE ") +
                      where,
                  params, [&](const QSqlRecord &r) {
                      // The aggregate yields exactly one row, and COALESCE makes it 0 when no
                      // record matches. Returning false ends the reading there.
                      total = readAmountOrZero(r, 0, u"GLHist", {});
                      return false;
                  });
    return total;
}

// Joins the IDs for an IN list, such as "4,7,9". They are integers, so they need no quoting or
// binding. An empty vector would give "IN ()", which is why callers check for that first.
QString idList(const std::vector<qint64> &ids)
{
    QStringList s;
    for (qint64 id : ids)
        s << QString::number(id);
    return s.join(u',');
}

} // namespace

QString BankBookFilter::describe() const
{
    if (period) return QStringLiteral("Period %1").arg(period->toString());
    if (from.isValid() && to.isValid()) return QStringLiteral("%1 to %2").arg(dateText(from), dateText(to));
    if (from.isValid()) return QStringLiteral("From %1").arg(dateText(from));
    if (to.isValid()) return QStringLiteral("To %1").arg(dateText(to));
    return QStringLiteral("All records");
}

BankBookBank bankBookBankOf(Database &db, int bankId)
{
    const std::optional<Record> bank = db.findByKey(u"Bank", {bankId});
    if (!bank) throw BankingError(QStringLiteral("The bank does not exist; it may have been deleted."));
    BankBookBank b;
    b.bankId = bankId;
    b.bankName = bank->text(u"BankName");
    const std::optional<int> account = bank->integer(u"BankGLAccountID");
    // A bank with no account ID and one whose account record is gone both leave gl empty and end
    // in the same error. Past that check the account ID is known to be set.
    const std::optional<Record> gl = account ? db.findByKey(u"GLAccnt", {*account}) : std::nullopt;
    if (!gl) throw BankingError(QStringLiteral("The bank '%1' names no GL account.").arg(b.bankName));
    b.glAccountId = *account;
    b.glAccount = gl->text(u"GLAccount");
    b.accountName = gl->text(u"AccountName");
    return b;
}

Selection bankBookSelection(const BankBookBank &bank, const BankBookFilter &filter)
{
    // The index is walked in reverse to get the oldest records first. Both range ends hold the
    // same key prefix: account 12 with period 3/2024 gives {12, 2024, 3} twice, and without a
    // period {12} covers the whole account. Dates are not part of the prefix and go into the
    // filter instead.
    Selection s{.table = QStringLiteral("GLHist"),
                .index = QStringLiteral("GLAccntIDPeriodDateJVDESC"),
                .reverse = true};
    s.rangeFrom = {bank.glAccountId};
    if (filter.period) {
        s.rangeFrom.push_back(filter.period->year);
        s.rangeFrom.push_back(filter.period->period);
    }
    s.rangeTo = s.rangeFrom;
    QStringList c;
    if (filter.from.isValid()) {
        c << QStringLiteral("TransDate >= :from");
        s.filterParams[QStringLiteral("from")] = filter.from;
    }
    if (filter.to.isValid()) {
        c << QStringLiteral("TransDate <= :to");
        s.filterParams[QStringLiteral("to")] = filter.to;
    }
    s.filter = c.join(QStringLiteral(" AND "));
    return s;
}

// Sums what lies before the register's start. For period 3/2024 that is every year up to 2023 plus
// periods 1 and 2 of 2024; for a start date it is every record dated earlier. With only an end
// date, or no filter, the register starts at the account's first record and the opening is zero.
Money bankBookOpening(Database &db, const BankBookBank &bank, const BankBookFilter &filter)
{
    QVariantMap p{{QStringLiteral("a"), bank.glAccountId}};
    if (filter.period) {
        p[QStringLiteral("y")] = filter.period->year;
        p[QStringLiteral("p")] = filter.period->period;
        return sumOf(
            db, QStringLiteral("GLAccountID = :a AND (GLYear < :y OR (GLYear = :y AND GLPeriod < :p))"), p);
    }
    if (filter.from.isValid()) {
        p[QStringLiteral("from")] = dateParam(db, filter.from);
        return sumOf(db, QStringLiteral("GLAccountID = :a AND TransDate < :from"), p);
    }
    return Money();
}

Money bookBalanceTo(Database &db, int glAccountId, const QDate &date)
{
    // The day itself is included, unlike in the opening balance, which stops before its start
    // date.
    return sumOf(db, QStringLiteral("GLAccountID = :a AND TransDate <= :d"),
                 {{QStringLiteral("a"), glAccountId}, {QStringLiteral("d"), dateParam(db, date)}});
}

std::vector<BankBookRow> unpostedBankBookRows(Database &db, const BankBookBank &bank,
                                              const BankBookFilter &filter)
{
    QVariantMap p{{QStringLiteral("a"), bank.glAccountId}};
    // A null Posted counts as unposted. The test on d.GLAccountID keeps just the JV lines on the
    // bank's own account, not their counter-lines.
    QString where = QStringLiteral("d.GLAccountID = :a AND (j.Posted IS NULL OR j.Posted = false)");
    if (filter.period) {
        where += QStringLiteral(" AND j.GLYear = :y AND j.GLPeriod = :p");
        p[QStringLiteral("y")] = filter.period->year;
        p[QStringLiteral("p")] = filter.period->period;
    }
    // The call also adds the date values to p, so the condition and its parameters stay in step.
    if (const QString dates = dateCondition(db, filter, QStringLiteral("j."), p); !dates.isEmpty())
        where += QStringLiteral(" AND ") + dates;
    std::vector<BankBookRow> rows;
    db.forEachRow(
        QStringLiteral("SELECT d.JVID, d.Seq, j.GLYear, j.GLPeriod, j.TransDate, j.JVNumber, "
                       "j.Source, j.TransType, j.TransDescription, d.GLAmount FROM JVDet d "
                       "JOIN JV j ON j.JVID = d.JVID WHERE ") +
            where + QStringLiteral(" ORDER BY j.GLYear, j.GLPeriod, j.TransDate, j.JVNumber, d.JVID, d.Seq"),
        p, [&](const QSqlRecord &q) {
            BankBookRow r;
            r.posted = false;
            r.jvId = q.value(0).toInt();
            r.glYear = q.value(2).toInt();
            r.glPeriod = q.value(3).toInt();
            r.date = q.value(4).toDate();
            r.jvNumber = q.value(5).toInt();
            r.source = q.value(6).toString();
            r.transType = q.value(7).toString();
            r.description = q.value(8).toString();
            // Columns 0 and 1 are JVID and Seq, which together name the JV line the amount belongs
            // to.
            r.amount = readAmountOrZero(q, 9, u"JVDet", {0, 1});
            rows.push_back(std::move(r));
            return true;
        });
    return rows;
}

// Null numbers become 0, and posted keeps its default of true, since a history record is by nature
// posted. The balance is left for the caller, who knows what came before.
BankBookRow bankBookRowOf(const Record &h)
{
    BankBookRow r;
    r.glHistId = h.value(u"GLHistID").toLongLong();
    r.jvId = h.integer(u"JVID").value_or(0);
    r.glYear = h.integer(u"GLYear").value_or(0);
    r.glPeriod = h.integer(u"GLPeriod").value_or(0);
    r.date = h.date(u"TransDate");
    r.jvNumber = h.integer(u"JVNumber").value_or(0);
    r.source = h.text(u"Source");
    r.transType = h.text(u"TransType");
    r.description = h.text(u"TransDescription");
    r.amount = readAmountOrZero(h, u"Amount");
    return r;
}

// Collects the IDs of the rows, fetches their marks in bulk and copies them back, so the number of
// queries does not grow with the number of rows. Posted rows are looked up by GLHistID and
// unposted ones by JVID. The two number ranges can overlap, so JVIDs are negated in the map:
// history record 42 is key 42, JV 42 is key -42.
void addBankBookMarks(Database &db, int bankId, std::vector<BankBookRow> &rows)
{
    std::vector<qint64> hist, jvs;
    for (const BankBookRow &r : rows)
        (r.posted ? hist : jvs).push_back(r.posted ? r.glHistId : r.jvId);
    std::unordered_map<qint64, BankBookRow> marks; // by GLHistID (posted) or -JVID (unposted)
    if (!hist.empty()) {
        // The left join keeps a cleared mark even when its reconciliation record is not found; the
        // statement date is then invalid.
        db.forEachRow(QStringLiteral("SELECT c.GLHistID, c.BankRecnID, r.StmtDate FROM BankClr c LEFT JOIN "
                                     "BankRecn r ON r.BankRecnID = c.BankRecnID WHERE c.GLHistID IN (") +
                          idList(hist) + u')',
                      {}, [&](const QSqlRecord &q) {
                          BankBookRow &m = marks[q.value(0).toLongLong()];
                          m.recnId = q.value(1).toInt();
                          m.clearedTo = q.value(2).toDate();
                          return true;
                      });
        db.forEachRow(
            QStringLiteral("SELECT GLHistID, BankLineID, LineDate, Description, Payee FROM BankLine "
                           "WHERE BankID = :b AND GLHistID IN (") +
                idList(hist) + u')',
            {{QStringLiteral("b"), bankId}}, [&](const QSqlRecord &q) {
                // This may be the entry the cleared query made. The two queries set different
                // fields, so neither overwrites the other.
                BankBookRow &m = marks[q.value(0).toLongLong()];
                m.bankLineId = q.value(1).toInt();
                m.lineDate = q.value(2).toDate();
                m.lineText = q.value(3).toString().isEmpty() ? q.value(4).toString() : q.value(3).toString();
                return true;
            });
    }
    if (!jvs.empty()) {
        // A line matched to a JV, or accepted into one, names the JV until it is posted.
        db.forEachRow(QStringLiteral("SELECT JVID, BankLineID, LineDate, Description, Payee FROM BankLine "
                                     "WHERE BankID = :b AND GLHistID IS NULL AND JVID IN (") +
                          idList(jvs) + u')',
                      {{QStringLiteral("b"), bankId}}, [&](const QSqlRecord &q) {
                          BankBookRow &m = marks[-q.value(0).toLongLong()];
                          m.bankLineId = q.value(1).toInt();
                          m.lineDate = q.value(2).toDate();
                          m.lineText =
                              q.value(3).toString().isEmpty() ? q.value(4).toString() : q.value(3).toString();
                          return true;
                      });
    }
    for (BankBookRow &r : rows) {
        const auto m = marks.find(r.posted ? r.glHistId : -qint64(r.jvId));
        // A row without a mark keeps its defaults: IDs of 0, invalid dates and no text.
        if (m == marks.end()) continue;
        r.recnId = m->second.recnId;
        r.clearedTo = m->second.clearedTo;
        r.bankLineId = m->second.bankLineId;
        r.lineDate = m->second.lineDate;
        r.lineText = m->second.lineText;
    }
}

// Throws a BankingError when the bank or its account cannot be found. The filter is moved into the
// member, so the body has to read m_filter and not the parameter.
BankBookStream::BankBookStream(Database &db, int bankId, BankBookFilter filter)
    : m_db(db), m_bank(bankBookBankOf(db, bankId)), m_filter(std::move(filter))
{
    m_opening = m_balance = bankBookOpening(db, m_bank, m_filter);
    m_selection = bankBookSelection(m_bank, m_filter);
}

// Loads the next batch: history pages until one comes up short, then all unposted lines at once,
// then false. True does not promise rows, as a batch can be empty.
bool BankBookStream::fill()
{
    m_rows.clear();
    m_next = 0;
    if (!m_historyDone) {
        Selection s = m_selection;
        s.limit = 500;
        s.after = m_after;
        const std::vector<Record> page = m_db.select(s);
        // With 1000 records the first two pages are full, so a third, empty one is read before the
        // history counts as done. With 700, the second page of 200 already ends it.
        if (page.size() < 500) m_historyDone = true;
        // The last record is the point where the next page resumes, so no offset has to be
        // counted.
        if (!page.empty()) m_after = page.back();
        for (const Record &h : page)
            m_rows.push_back(bankBookRowOf(h));
    } else if (!m_unpostedDone) {
        m_unpostedDone = true;
        m_rows = unpostedBankBookRows(m_db, m_bank, m_filter);
    } else {
        return false;
    }
    addBankBookMarks(m_db, m_bank.bankId, m_rows);
    for (BankBookRow &r : m_rows) {
        // m_balance outlives the batch. From an opening of 100.00, amounts of 50.00 and -30.00
        // give 150.00 and 120.00, and the next batch goes on from 120.00.
        m_balance += r.amount;
        r.balance = m_balance;
    }
    return true;
}

bool BankBookStream::next(BankBookRow &row)
{
    // This has to be a loop, because fill() may succeed with no rows while a later batch still has
    // some.
    while (m_next >= m_rows.size())
        if (!fill()) return false;
    row = m_rows[m_next++];
    return true;
}

} // namespace kor
