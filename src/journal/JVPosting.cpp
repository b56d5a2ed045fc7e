#include "journal/JVPosting.h"

#include "database/audit/AuditChain.h"

#include "common/Period.h"
#include "common/SourceType.h"
#include "journal/LedgerWriter.h"

#include <QSet>
#include <QSqlRecord>

namespace kor {

namespace {

// JVs are posted in batches of whole JVs, each batch one transaction: a
// commit per JV would cost a disk sync each, one per run would keep every
// other writer waiting and lose the whole run to a crash near its end.
// Batches are large because each commit also rewrites every index page the
// batch touched (history is spread over all accounts), so small batches
// cost far more than their syncs; twenty thousand JVs hold the write lock for
// two or three seconds.
constexpr int kBatch = 20000;

struct Line
{
    AccountKey key;
    std::optional<Money> amount; // empty when the stored value is no amount
};

struct JVToPost
{
    Record header;
    std::vector<Line> lines;
};

std::optional<int> optionalId(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

// The history fields every line of the JV shares.
HistoryEntry historyOf(const Record &jv)
{
    HistoryEntry e;
    e.year = *jv.integer(u"GLYear");
    e.period = *jv.integer(u"GLPeriod");
    e.source = jv.text(u"Source");
    e.transType = jv.text(u"TransType");
    e.jvNumber = jv.integer(u"JVNumber").value_or(0);
    e.transDate = jv.date(u"TransDate");
    e.description = jv.text(u"TransDescription");
    for (int i = 0; i < 6; ++i)
        e.documentIds[size_t(i)] = jv.integer(QStringView(kDocumentIdFields[i]));
    e.jvId = jv.integer(u"JVID");
    return e;
}

// Reads the lines of the JVs in `ids` (ascending), in JVID;Seq order.
std::map<int, std::vector<Line>> linesOf(Database &db, const std::vector<int> &ids)
{
    std::map<int, std::vector<Line>> lines;
    if (ids.empty()) return lines;
    const QSet<int> wanted(ids.begin(), ids.end());
    // Read off the statement: a record per line would cost more than the read.
    Database::Statement read = db.statement(
        QStringLiteral("SELECT JVID, GLAccountID, SubAccount1ID, SubAccount2ID, SubAccount3ID, GLAmount "
                       "FROM JVDet WHERE JVID >= ? AND JVID <= ? ORDER BY JVID, Seq"),
        QStringLiteral("JVDet"));
    read.bind(0, ids.front());
    read.bind(1, ids.back());
    read.exec();
    while (read.next()) {
        const int id = read.value(0).toInt();
        if (!wanted.contains(id)) continue;
        Line line{AccountKey{read.value(1).toInt(), optionalId(read.value(2)), optionalId(read.value(3)),
                             optionalId(read.value(4))},
                  Money()};
        std::optional<Money> amount;
        if (Money::fromStored(read.value(5), &amount))
            line.amount = amount.value_or(Money()); // an empty amount counts as zero
        else
            line.amount.reset();
        lines[id].push_back(line);
    }
    // Finished at once: SQLite's read lock is not held over the batch.
    read.finish();
    return lines;
}

QString describe(const Record &jv)
{
    return QStringLiteral("JV %1 (%2)")
        .arg(jv.integer(u"JVNumber").value_or(0))
        .arg(Periodppyyyy(jv.integer(u"GLPeriod").value_or(0), jv.integer(u"GLYear").value_or(0)));
}

// Why a JV cannot be posted as it stands, or empty when it can. A year
// before `fiscalYear` is closed: its carry-forward is done, and posting into
// it would leave the next year's opening balances wrong.
QString postingRefusal(const Record &jv, const std::vector<Line> &lines, int fiscalYear)
{
    const int period = jv.integer(u"GLPeriod").value_or(0);
    const int year = jv.integer(u"GLYear").value_or(0);
    if (jv.isNull(u"GLYear") || !isValidGLPeriod(period) || year < 1000 || year > 9999)
        return QStringLiteral("its period is not valid");
    if (fiscalYear > 0 && year < fiscalYear)
        return QStringLiteral("its year %1 is closed (the fiscal year is %2)").arg(year).arg(fiscalYear);
    if (jv.boolean(u"AutoReverse") && FiscalPeriod{year, period}.next().year > 9999)
        return QStringLiteral("its reversal would fall in year 10000");
    Money balance;
    for (const Line &l : lines) {
        if (l.key.GLAccountID == 0) return QStringLiteral("a line has no GL account");
        if (!l.amount) return QStringLiteral("a line's amount is not an amount (see kor check)");
        try {
            balance += *l.amount;
        } catch (const MoneyOverflowError &) {
            return QStringLiteral("its amounts are too large to add up");
        }
    }
    if (!balance.isZero()) return QStringLiteral("its lines do not balance");
    return {};
}

// The JV's changes to the totals; `sign` -1 takes them back out.
std::vector<TotalChange> totalChanges(const Record &jv, const std::vector<Line> &lines, int sign)
{
    const FiscalPeriod period{*jv.integer(u"GLYear"), *jv.integer(u"GLPeriod")};
    const FiscalPeriod following = period.next();
    const bool reverse = jv.boolean(u"AutoReverse");
    std::vector<TotalChange> changes;
    for (const Line &l : lines) {
        const Money amount = sign < 0 ? -*l.amount : *l.amount;
        changes.push_back({l.key, period.year, period.period, amount});
        if (reverse) changes.push_back({l.key, following.year, following.period, -amount});
    }
    return changes;
}

// Writes the JV's lines into the history, each with its reversal in the
// following period when the JV reverses itself. Posting writes them with the
// JV's ID (`sign` 1); an unposting that cannot delete what an older posting
// wrote without IDs writes them with `sign` -1 and no ID, or a later
// unposting would delete the reversal and leave the old records standing.
void appendHistoryOf(LedgerWriter &writer, const Record &jv, const std::vector<Line> &lines, int sign)
{
    HistoryEntry e = historyOf(jv);
    if (sign < 0) e.jvId.reset();
    const FiscalPeriod period{e.year, e.period};
    const FiscalPeriod following = period.next();
    const QString transType = e.transType;
    const bool reverse = jv.boolean(u"AutoReverse");
    for (const Line &l : lines) {
        const Money amount = sign < 0 ? -*l.amount : *l.amount;
        e.key = l.key;
        e.year = period.year;
        e.period = period.period;
        e.transType = transType;
        e.amount = amount;
        writer.appendHistory(e);
        if (reverse) {
            e.year = following.year;
            e.period = following.period;
            e.transType = TransTypeJVR;
            e.amount = -amount;
            writer.appendHistory(e);
        }
    }
}

// One batch of a posting run, in one transaction: the totals of every JV
// that can be posted, then their Posted marks, then their history. A JV that
// cannot be posted (or whose totals cannot be held) is left unposted and
// named in the result; `posted` is called for each JV posted.
void postBatch(Database &db, LedgerWriter &writer, AuditScope &audit, const std::vector<Record> &headers,
               int fiscalYear, PostingResult &result, const std::function<void()> &posted)
{
    std::vector<int> ids;
    for (const Record &h : headers)
        ids.push_back(*h.integer(u"JVID"));
    auto lines = linesOf(db, ids);

    Database::Transaction tx(db);
    // Runs before the transaction's rollback when the batch fails.
    struct Abandon
    {
        LedgerWriter &writer;
        ~Abandon() { writer.abandon(); }
    } abandon{writer};
    // Totals first: they are read before any history is written, and a
    // JV whose totals cannot be held is left out like an unbalanced one.
    std::vector<QString> refusals;
    std::vector<TotalChange> wanted;
    for (const Record &jv : headers) {
        const std::vector<Line> &jvLines = lines[*jv.integer(u"JVID")];
        refusals.push_back(postingRefusal(jv, jvLines, fiscalYear));
        if (refusals.back().isEmpty()) {
            const std::vector<TotalChange> changes = totalChanges(jv, jvLines, 1);
            wanted.insert(wanted.end(), changes.begin(), changes.end());
        }
    }
    writer.readTotals(wanted);
    std::vector<const Record *> postable;
    QStringList skipped;
    for (size_t i = 0; i < headers.size(); ++i) {
        const Record &jv = headers[i];
        const std::vector<Line> &jvLines = lines[*jv.integer(u"JVID")];
        QString refusal = refusals[i];
        if (refusal.isEmpty()) refusal = writer.addToTotals(totalChanges(jv, jvLines, 1));
        if (!refusal.isEmpty()) {
            result.notPosted.push_back({describe(jv), refusal});
            skipped << QString::number(*jv.integer(u"JVID"));
            continue;
        }
        postable.push_back(&jv);
    }
    if (postable.empty()) return;

    // The batch is every unposted JV of its JVID range but the skipped
    // ones; a range reads far faster than a list of thousands of IDs.
    Database::Statement markPosted = db.statement(
        QStringLiteral("UPDATE JV SET Posted = true WHERE Posted = false AND JVID >= ? AND JVID <= ?%1")
            .arg(skipped.isEmpty() ? QString()
                                   : QStringLiteral(" AND JVID NOT IN (%1)").arg(skipped.join(u','))),
        QStringLiteral("JV"));
    markPosted.bind(0, ids.front());
    markPosted.bind(1, ids.back());
    markPosted.exec();
    // Under the JV table lock nobody else can post them; a difference
    // means the table changed behind the locks, and the batch is undone.
    if (markPosted.rowsAffected() != qint64(postable.size()))
        throw DbError(DbErrorKind::RecordChanged,
                      QStringLiteral("JVs were changed by another program during posting; nothing of this "
                                     "batch was posted."),
                      QStringLiteral("JV"));
    audit.note(QStringLiteral("jvs"), qint64(postable.size()));
    qint64 records = 0;
    for (const Record *jv : postable)
        records += qint64(lines[*jv->integer(u"JVID")].size()) * (jv->boolean(u"AutoReverse") ? 2 : 1);
    writer.expectHistory(records);
    for (const Record *jv : postable) {
        audit.noteRange(QStringLiteral("JVID"), *jv->integer(u"JVID"));
        appendHistoryOf(writer, *jv, lines[*jv->integer(u"JVID")], 1);
        ++result.posted;
        if (posted) posted();
    }
    writer.flush();
    tx.commit();
}

} // namespace

qint64 JVPosting::countUnposted()
{
    return m_db.recordCount(u"JV", QStringLiteral("Posted = false"));
}

void JVPosting::lockWithRetry(const QString &table, const QString &message, const LockRetry &retry)
{
    for (;;) {
        try {
            m_db.lockTable(table, m_owner);
            return;
        } catch (const DbError &e) {
            if (e.kind() != DbErrorKind::TableLocked || !retry || !retry(message)) throw;
        }
    }
}

PostingResult JVPosting::postAll(const LockRetry &retry, const std::function<void(int, int)> &progress)
{
    PostingResult result;
    lockWithRetry(QStringLiteral("JV"), lockJVsMessage(), retry);
    const Database::LockGuard unlockJV = m_db.unlockTableOnExit(u"JV", m_owner);
    lockWithRetry(QStringLiteral("GLActual"), lockActualMessage(), retry);
    const Database::LockGuard unlockActual = m_db.unlockTableOnExit(u"GLActual", m_owner);

    // Chosen again under the locks: a JV another user posted since the
    // count was shown is not posted twice.
    const int total = int(countUnposted());
    int done = 0;
    // Read under the locks year-end also takes: no year closes during the run.
    const std::optional<Record> company = m_db.findByKey(u"Company", {1});
    const int fiscalYear = company ? company->integer(u"FiscalYear").value_or(0) : 0;
    // One entry for each batch committed: its JVs, their ID range and the records written.
    AuditScope audit(m_db, QStringLiteral("Posting run"), QStringLiteral("JV"));
    LedgerWriter writer(m_db, m_owner);
    std::optional<Record> after;
    for (;;) {
        const std::vector<Record> headers = m_db.select(Selection{.table = QStringLiteral("JV"),
                                                                  .filter = QStringLiteral("Posted = false"),
                                                                  .after = after,
                                                                  .limit = kBatch});
        if (headers.empty()) break;
        after = headers.back();
        postBatch(m_db, writer, audit, headers, fiscalYear, result, [&] {
            if (progress) progress(++done, total);
        });
    }
    result.historyRecords = writer.historyWritten();
    return result;
}

QString JVPosting::unpostRefusal(const Record &jv)
{
    if (jv.text(u"Source") != SourceGL)
        return QStringLiteral("Only JVs of the general ledger can be unposted; this one belongs to %1.")
            .arg(jv.text(u"Source"));
    const std::optional<Record> company = m_db.findByKey(u"Company", {1});
    const std::optional<int> fiscalYear = company ? company->integer(u"FiscalYear") : std::nullopt;
    if (fiscalYear && jv.integer(u"GLYear").value_or(0) < *fiscalYear)
        return QStringLiteral("The JV belongs to a closed fiscal year and cannot be unposted.");
    return {};
}

// A bank reconciliation proved these records against a statement; taking
// them out of the books would leave it proving a balance they no longer
// hold. Read at the storage level: the banking area sits above the journal.
QString JVPosting::clearedRefusal(const Record &jv)
{
    QString refusal;
    m_db.forEachRow(
        QStringLiteral("SELECT r.BankRecnID, r.StmtDate, b.BankName FROM GLHist h "
                       "JOIN BankClr c ON c.GLHistID = h.GLHistID "
                       "LEFT JOIN BankRecn r ON r.BankRecnID = c.BankRecnID "
                       "LEFT JOIN Bank b ON b.BankID = c.BankID WHERE h.JVID = :id ORDER BY c.GLHistID"),
        {{QStringLiteral("id"), jv.integer(u"JVID").value_or(0)}}, [&](const QSqlRecord &r) {
            refusal =
                QStringLiteral("%1 cannot be unposted: it is cleared by reconciliation %2 of the bank '%3' "
                               "to %4. Undo that reconciliation first.")
                    .arg(describe(jv))
                    .arg(r.value(0).toInt())
                    .arg(r.value(2).toString(), r.value(1).toDate().toString(Qt::ISODate));
            return false;
        });
    return refusal;
}

void JVPosting::unpost(int jvId, const LockRetry &retry)
{
    lockWithRetry(QStringLiteral("GLActual"), lockActualMessage(), retry);
    const Database::LockGuard unlock = m_db.unlockTableOnExit(u"GLActual", m_owner);

    AuditScope audit(m_db, QStringLiteral("Unposting"), QStringLiteral("JV"),
                     QStringLiteral("JVID=%1").arg(jvId));
    Database::Transaction tx(m_db);
    const std::optional<Record> jv = m_db.findByKey(u"JV", {jvId});
    if (!jv || !jv->boolean(u"Posted"))
        throw DbError(DbErrorKind::Other, QStringLiteral("JV has already been unposted by another user."),
                      QStringLiteral("JV"));
    if (const QString refusal = unpostRefusal(*jv); !refusal.isEmpty())
        throw DbError(DbErrorKind::Other, refusal, QStringLiteral("JV"));
    // Read under the lock a reconciliation's finish also takes.
    if (const QString refusal = clearedRefusal(*jv); !refusal.isEmpty())
        throw DbError(DbErrorKind::Other, refusal, QStringLiteral("BankClr"));
    if (m_db.execute(QStringLiteral("UPDATE JV SET Posted = false WHERE JVID = :id AND Posted = true"),
                     {{QStringLiteral("id"), jvId}}) != 1)
        throw DbError(DbErrorKind::Other, QStringLiteral("JV has already been unposted by another user."),
                      QStringLiteral("JV"));

    const std::vector<Line> lines = linesOf(m_db, {jvId})[jvId];
    for (const Line &l : lines)
        if (!l.amount)
            throw DbError(
                DbErrorKind::Other,
                QStringLiteral("%1 cannot be unposted: a line's amount is not an amount.").arg(describe(*jv)),
                QStringLiteral("JVDet"));
    LedgerWriter writer(m_db, m_owner);
    // Totals first: they are read before any history is written.
    if (const QString refusal = writer.addToTotals(totalChanges(*jv, lines, -1)); !refusal.isEmpty())
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("%1 cannot be unposted: %2.").arg(describe(*jv), refusal),
                      QStringLiteral("GLActual"));
    const qint64 own =
        m_db.recordCount(u"GLHist", QStringLiteral("JVID = :id"), {{QStringLiteral("id"), jvId}});
    if (own > 0) {
        m_db.execute(QStringLiteral("DELETE FROM GLHist WHERE JVID = :id"), {{QStringLiteral("id"), jvId}});
    } else {
        // History written without JVIDs cannot be found again: reverse it
        // instead.
        appendHistoryOf(writer, *jv, lines, -1);
    }
    writer.flush();
    tx.commit();
}

} // namespace kor
