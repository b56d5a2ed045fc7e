/*
 * Reads and writes bank reconciliations against the general ledger history. open() collects the
 * uncleared history of the bank's account into a Reconciliation, pre-ticked from imported
 * statement lines. Ticks then change only that object in memory, until finishReconciliation()
 * checks it against the database again and stores it. Each reconciliation opens with the statement
 * balance of the one before, so the code refuses dates that do not move forward and undoes only
 * the newest. The id of the previous reconciliation, remembered at opening, shows at the finish
 * whether that chain has changed.
 */
#include "banking/Reconciliation.h"

#include "banking/BankLineState.h"
#include "banking/BankingError.h"
#include "database/StoredMoney.h"
#include "database/audit/AuditLog.h"

#include <QSqlRecord>
#include <unordered_map>

namespace kor {

namespace {

// Converts the date to the form in which the dialect stores this very field, so that SQL compares
// like with like. The field must exist in the table's layout, as its pointer is dereferenced
// unchecked.
QVariant dateParam(Database &db, QStringView table, QStringView field, const QDate &date)
{
    return db.dialect().toStorage(*Database::layout(table).field(field), date);
}

ReconSummary summaryOf(const Record &r)
{
    return {r.integer(u"BankRecnID").value_or(0), r.integer(u"BankID").value_or(0), r.date(u"StmtDate"),
            readAmountOrZero(r, u"StmtBalance"), r.integer(u"ClearedCount").value_or(0)};
}

QString dateText(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

// The statement lines matched to the bank's history: by the history record
// itself, or by a JV that has been posted since it was matched or accepted.
struct MatchedLine
{
    int id = 0;
    QDate date;
    QString text;
};

// Runs two queries into one map keyed by GLHistID. The first takes lines that name their history
// record, the second reaches the record through a posted JV with the same account and amount.
std::unordered_map<qint64, MatchedLine> matchedLines(Database &db, int bankId, int glAccountId)
{
    std::unordered_map<qint64, MatchedLine> lines;
    const QVariantMap p{{QStringLiteral("b"), bankId},
                        {QStringLiteral("a"), glAccountId},
                        {QStringLiteral("m"), static_cast<int>(BankLineState::Matched)},
                        {QStringLiteral("x"), static_cast<int>(BankLineState::Accepted)}};
    // Serves both queries, so both must select the same five columns in the same order. emplace()
    // keeps an entry that is already there: a direct match wins over one found through a JV, and
    // among JV matches the lowest BankLineID wins because of the ORDER BY.
    const auto add = [&](const QSqlRecord &r) {
        const QString description = r.value(3).toString();
        lines.emplace(r.value(0).toLongLong(),
                      MatchedLine{r.value(1).toInt(), r.value(2).toDate(),
                                  description.isEmpty() ? r.value(4).toString() : description});
        return true;
    };
    db.forEachRow(QStringLiteral("SELECT GLHistID, BankLineID, LineDate, Description, Payee FROM BankLine "
                                 "WHERE BankID = :b AND Status = :m AND GLHistID IS NOT NULL"),
                  p, add);
    db.forEachRow(
        QStringLiteral("SELECT h.GLHistID, l.BankLineID, l.LineDate, l.Description, l.Payee "
                       "FROM BankLine l JOIN JV j ON j.JVID = l.JVID AND j.Posted = true "
                       "JOIN GLHist h ON h.JVID = l.JVID AND h.GLAccountID = :a AND h.Amount = l.Amount "
                       "WHERE l.BankID = :b AND l.Status IN (:m, :x) AND l.JVID IS NOT NULL "
                       "AND l.GLHistID IS NULL ORDER BY l.BankLineID, h.GLHistID"),
        p, add);
    return lines;
}

} // namespace

// Reads by position, so the indexes here and the order in ReconItemColumns must be changed
// together.
ReconItem reconItemOfRow(const QSqlRecord &q)
{
    ReconItem item;
    item.glHistId = q.value(0).toLongLong();
    item.date = q.value(1).toDate();
    item.glYear = q.value(2).toInt();
    item.glPeriod = q.value(3).toInt();
    item.jvNumber = q.value(4).toInt();
    item.description = q.value(5).toString();
    item.amount = readAmountOrZero(q, 6, u"GLHist", {0});
    return item;
}

std::optional<ReconSummary> lastReconciliation(Database &db, int bankId)
{
    // Both ends of the range are the same bank, and the index is read backwards, so the first
    // record found is that bank's latest statement date.
    std::optional<Record> r = db.first({.table = QStringLiteral("BankRecn"),
                                        .index = QStringLiteral("BankStmtDate"),
                                        .reverse = true,
                                        .rangeFrom = {bankId},
                                        .rangeTo = {bankId}});
    if (!r) return std::nullopt;
    return summaryOf(*r);
}

std::optional<ReconSummary> findReconciliation(Database &db, int recnId)
{
    const std::optional<Record> r = db.findByKey(u"BankRecn", {recnId});
    if (!r) return std::nullopt;
    return summaryOf(*r);
}

StatementEnding newestStatementEnding(Database &db, int bankId)
{
    StatementEnding e;
    // Newest means the highest BankStmtID, not the latest date. Returning false stops after the
    // first row; without any row, the balance stays empty and the date invalid.
    db.forEachRow(QStringLiteral("SELECT ClosingBal, ClosingDate, EndDate, BankStmtID FROM BankStmt "
                                 "WHERE BankID = :b ORDER BY BankStmtID DESC"),
                  {{QStringLiteral("b"), bankId}}, [&](const QSqlRecord &r) {
                      e.balance = readAmount(r, 0, u"BankStmt", {3});
                      e.date = r.value(1).toDate();
                      if (!e.date.isValid()) e.date = r.value(2).toDate();
                      return false;
                  });
    return e;
}

Reconciliation Reconciliation::open(Database &db, int bankId, const QDate &stmtDate)
{
    const std::optional<Record> bank = db.findByKey(u"Bank", {bankId});
    if (!bank) throw BankingError(QStringLiteral("The bank does not exist; it may have been deleted."));
    Reconciliation r;
    r.m_bankId = bankId;
    r.m_bankName = bank->text(u"BankName");
    const std::optional<int> account = bank->integer(u"BankGLAccountID");
    if (!account)
        throw BankingError(
            QStringLiteral("The bank '%1' names no GL account; it cannot be reconciled.").arg(r.m_bankName));
    if (!stmtDate.isValid()) throw BankingError(QStringLiteral("Enter the statement date."));
    r.m_glAccountId = *account;
    r.m_stmtDate = stmtDate;
    if (const std::optional<ReconSummary> last = lastReconciliation(db, bankId)) {
        // An equal date is refused too: after a reconciliation to 31 January, 31 January fails and
        // 1 February is the earliest accepted.
        if (last->stmtDate >= stmtDate)
            throw BankingError(
                QStringLiteral("The bank '%1' is reconciled to %2; the statement date must be later.")
                    .arg(r.m_bankName, dateText(last->stmtDate)));
        r.m_opening = last->stmtBalance;
        r.m_previousId = last->id;
    }
    const std::unordered_map<qint64, MatchedLine> matched = matchedLines(db, bankId, *account);
    // The LEFT JOIN with the IS NULL test keeps only history that has no BankClr mark. There is no
    // lower date limit, so a record left unticked in one reconciliation turns up again in the
    // next.
    db.forEachRow(QStringLiteral("SELECT %1 FROM GLHist h LEFT JOIN BankClr c ON c.GLHistID = h.GLHistID "
                                 "WHERE h.GLAccountID = :a AND h.TransDate <= :d AND c.GLHistID IS NULL "
                                 "ORDER BY h.TransDate, h.GLHistID")
                      .arg(QLatin1String(ReconItemColumns)),
                  {{QStringLiteral("a"), *account},
                   {QStringLiteral("d"), dateParam(db, u"GLHist", u"TransDate", stmtDate)}},
                  [&](const QSqlRecord &q) {
                      ReconItem item = reconItemOfRow(q);
                      if (const auto m = matched.find(item.glHistId); m != matched.end()) {
                          item.bankLineId = m->second.id;
                          item.lineDate = m->second.date;
                          item.lineText = m->second.text;
                      }
                      r.m_items.push_back(std::move(item));
                      return true;
                  });
    // Ticks run parallel to the items by index. They start at 0 and are set through setTicked(),
    // so that the count and the total are built along with them.
    r.m_ticked.assign(r.m_items.size(), 0);
    for (size_t i = 0; i < r.m_items.size(); ++i)
        if (r.m_items[i].bankLineId) r.setTicked(i, true);
    return r;
}

// Keeps count and total in step with the ticks, without summing again. With an opening balance of
// 1000.00, ticking 250.00 and -40.00 gives a total of 210.00 and a cleared balance of 1210.00; a
// statement balance of 1210.00 then leaves a difference of 0.00.
void Reconciliation::setTicked(size_t i, bool on)
{
    // Setting a tick to the state it already has must change nothing, or the amount would be
    // counted twice. An index past the end is ignored.
    if (i >= m_ticked.size() || (m_ticked[i] != 0) == on) return;
    m_ticked[i] = on ? 1 : 0;
    m_tickedCount += on ? 1 : -1;
    m_tickedTotal += on ? m_items[i].amount : -m_items[i].amount;
}

void Reconciliation::setAllTicked(bool on)
{
    for (size_t i = 0; i < m_items.size(); ++i)
        setTicked(i, on);
}

BankReconLock::BankReconLock(Database &db, int bankId, LockOwnerId owner) : m_db(db), m_owner(owner)
{
    const std::optional<Record> bank = db.findByKey(u"Bank", {bankId});
    if (!bank) throw BankingError(QStringLiteral("The bank does not exist; it may have been deleted."));
    // Only a record lock held elsewhere becomes a BankingError; other database errors pass through
    // unchanged. If the constructor throws, the destructor does not run, so a lock that was never
    // obtained is not released.
    try {
        m_bank = db.beginEdit(*bank, owner);
    } catch (const DbError &e) {
        if (e.kind() != DbErrorKind::RecordLocked) throw;
        throw BankingError(QStringLiteral("The bank '%1' is being reconciled or edited by another user.")
                               .arg(bank->text(u"BankName")));
    }
}

BankReconLock::~BankReconLock()
{
    // An exception leaving a destructor would end the program, so a failed release is swallowed.
    try {
        m_db.endEdit(m_bank, m_owner);
    } catch (...) {
        // A lost lock connection already dropped the lock.
    }
}

int finishReconciliation(Database &db, const Reconciliation &recon, LockOwnerId owner)
{
    if (!recon.difference().isZero())
        throw BankingError(
            QStringLiteral("The reconciliation cannot be finished: the difference is %1; it must be 0.00.")
                .arg(recon.difference().toExactString()));
    // Posting and unposting hold this lock while they write history.
    db.lockTable(u"GLActual", owner);
    // Releases the table lock on every way out, exceptions included. It is declared before the
    // transaction, and locals are destroyed in reverse order, so the transaction has ended before
    // others can change the history.
    struct Unlock
    {
        Database &db;
        LockOwnerId owner;
        ~Unlock() { db.unlockTable(u"GLActual", owner); }
    } unlock{db, owner};

    Database::Transaction tx(db);
    AuditScope scope(db, QStringLiteral("Bank reconciliation finished"), QStringLiteral("BankRecn"),
                     recon.bankName());
    // Compares the newest reconciliation now with the one seen by open(). This catches one added
    // meanwhile and also one undone, either of which makes the opening balance stale. For a first
    // reconciliation both sides are empty and therefore equal.
    const std::optional<ReconSummary> last = lastReconciliation(db, recon.bankId());
    if ((last ? std::optional<int>(last->id) : std::nullopt) != recon.previousId())
        throw BankingError(QStringLiteral("The bank '%1' was reconciled by another user meanwhile; open the "
                                          "reconciliation again.")
                               .arg(recon.bankName()));

    Record r(Database::layout(u"BankRecn"));
    r.setValue(u"BankID", recon.bankId());
    r.setValue(u"StmtDate", recon.stmtDate());
    r.setValue(u"StmtBalance", recon.stmtBalance().units());
    r.setValue(u"ClearedBalance", recon.clearedBalance().units());
    r.setValue(u"ClearedCount", recon.tickedCount());
    r.setValue(u"FinishDate", QDate::currentDate());
    r.setValue(u"UserName", db.audit().user().left(31));
    // The marks below need the BankRecnID, which is read from the record that insert() returns.
    r = db.insert(r);
    const int recnId = r.integer(u"BankRecnID").value_or(0);

    const TableLayout &t = Database::layout(u"BankClr");
    const SqlDialect &d = db.dialect();
    try {
        std::unique_ptr<Database::BulkInsert> insert = db.bulkInsert(t.name);
        std::vector<QVariant> row(t.fields.size());
        const std::vector<ReconItem> &items = recon.items();
        for (size_t i = 0; i < items.size(); ++i) {
            if (!recon.ticked(i)) continue;
            const ReconItem &item = items[i];
            // These values are matched to the fields of BankClr by position. A field added to that
            // table or moved in its layout needs the same change here, since the loop below reads
            // one value per field.
            const QVariant values[] = {item.glHistId, recnId, recon.bankId(), item.amount.units(),
                                       item.bankLineId ? QVariant(*item.bankLineId) : QVariant()};
            for (size_t f = 0; f < row.size(); ++f)
                row[f] = d.toStorage(t.fields[f], values[f]);
            insert->add(row);
        }
        // Finishing stays inside the try, so a duplicate key reported here is translated just like
        // one reported while adding rows.
        insert->finish();
    } catch (const DbError &e) {
        if (e.kind() != DbErrorKind::DuplicateKey) throw;
        throw BankingError(QStringLiteral("A ticked record was cleared by another reconciliation meanwhile; "
                                          "open the reconciliation again."));
    }

    // The marks against the history as it stands under the lock: every
    // ticked record still there, on the account, dated in time, the same amount.
    qint64 found = 0;
    Money stored;
    // Counts only marks whose history record still fits. If three records were ticked and one has
    // been unposted since, the join finds two, and the mismatch throws before the commit. With
    // nothing ticked, zero records and a zero total pass, which allows a statement without
    // movements.
    db.forEachRow(QStringLiteral("SELECT c.GLHistID, h.Amount FROM BankClr c JOIN GLHist h ON "
                                 "h.GLHistID = c.GLHistID AND h.GLAccountID = :a AND h.TransDate <= :d "
                                 "AND h.Amount = c.Amount WHERE c.BankRecnID = :r"),
                  {{QStringLiteral("a"), recon.glAccountId()},
                   {QStringLiteral("d"), dateParam(db, u"GLHist", u"TransDate", recon.stmtDate())},
                   {QStringLiteral("r"), recnId}},
                  [&](const QSqlRecord &q) {
                      ++found;
                      stored += readAmountOrZero(q, 1, u"GLHist", {0});
                      return true;
                  });
    if (found != recon.tickedCount() || stored != recon.tickedTotal())
        throw BankingError(
            QStringLiteral("The history of the bank '%1' changed while it was being reconciled "
                           "(posted or unposted by another user); open the reconciliation again.")
                .arg(recon.bankName()));
    scope.note(QStringLiteral("bank"), recon.bankName());
    scope.note(QStringLiteral("statement date"), dateText(recon.stmtDate()));
    scope.note(QStringLiteral("statement balance"), recon.stmtBalance().toExactString());
    scope.note(QStringLiteral("records cleared"), recon.tickedCount());
    tx.commit();
    return recnId;
}

ReconSummary undoLastReconciliation(Database &db, int bankId)
{
    const std::optional<Record> bank = db.findByKey(u"Bank", {bankId});
    if (!bank) throw BankingError(QStringLiteral("The bank does not exist; it may have been deleted."));
    Database::Transaction tx(db);
    AuditScope scope(db, QStringLiteral("Bank reconciliation undone"), QStringLiteral("BankRecn"),
                     bank->text(u"BankName"));
    // Fetches the whole record instead of calling lastReconciliation(), because remove() below
    // needs it.
    const std::optional<Record> last = db.first({.table = QStringLiteral("BankRecn"),
                                                 .index = QStringLiteral("BankStmtDate"),
                                                 .reverse = true,
                                                 .rangeFrom = {bankId},
                                                 .rangeTo = {bankId}});
    if (!last)
        throw BankingError(
            QStringLiteral("The bank '%1' has no reconciliation to undo.").arg(bank->text(u"BankName")));
    const ReconSummary undone = summaryOf(*last);
    // Without their marks, the history records count as uncleared again and the next open() lists
    // them. The reconciliation before this one becomes the newest, and its balance the opening
    // balance again.
    const qint64 marks = db.execute(QStringLiteral("DELETE FROM BankClr WHERE BankRecnID = :r"),
                                    {{QStringLiteral("r"), undone.id}});
    db.remove(*last);
    scope.note(QStringLiteral("bank"), bank->text(u"BankName"));
    scope.note(QStringLiteral("statement date"), dateText(undone.stmtDate));
    scope.note(QStringLiteral("marks removed"), marks);
    tx.commit();
    return undone;
}

} // namespace kor
