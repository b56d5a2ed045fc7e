/*
 * Keeps a statement as one FStmt header row plus rows in three child tables: FStmtLin for lines,
 * FStmtLAc for account ranges and FStmtLTo for the links from a line to its totals. Ranges and
 * links refer to their line by Seq, not by LineNo. Loading reads the header and then the child
 * tables into one StatementDefinition, and saving walks the same vectors back into rows. The
 * methods share only the database reference, and create and remove run the body's own transaction
 * inside theirs.
 */
#include "statements/StatementStore.h"

#include "database/audit/AuditLog.h"
#include "statements/StatementRows.h"

#include <algorithm>
#include <map>

namespace kor {

namespace {

QVariantMap idParam(int stmtId)
{
    return {{QStringLiteral("id"), stmtId}};
}

} // namespace

std::vector<StatementSummary> StatementStore::list()
{
    // The grouped count has no row for a statement without lines; the lookup by id below then adds
    // a 0 to the map, which is the right count.
    std::map<int, int> counts;
    for (const QSqlRecord &r :
         m_db.query(QStringLiteral("SELECT StmtID, COUNT(*) AS n FROM FStmtLin GROUP BY StmtID")))
        counts[r.value(0).toInt()] = r.value(1).toInt();
    std::vector<StatementSummary> result;
    for (const Record &r :
         m_db.select({.table = QStringLiteral("FStmt"), .index = QStringLiteral("StmtTitle1")})) {
        const int id = r.integer(u"StmtID").value_or(0);
        result.push_back({id, r.text(u"StmtTitle"), r.text(u"ColumnFormat"), counts[id]});
    }
    return result;
}

std::optional<Record> StatementStore::header(int stmtId)
{
    return m_db.findByKey(u"FStmt", {stmtId});
}

std::optional<int> StatementStore::findByTitle(const QString &title)
{
    const std::optional<Record> r =
        m_db.locate(u"FStmt", {QStringLiteral("StmtTitle")}, {title}, Match::IgnoreCase);
    if (!r) return std::nullopt;
    return r->integer(u"StmtID");
}

StatementDefinition StatementStore::load(int stmtId)
{
    // The header is read first so that a missing statement ends in an error. loadBody alone would
    // return an empty definition for an unknown id.
    const std::optional<Record> head = header(stmtId);
    if (!head)
        throw DbError(DbErrorKind::Other, QStringLiteral("Statement %1 does not exist").arg(stmtId),
                      QStringLiteral("FStmt"));
    StatementDefinition def = loadBody(stmtId);
    def.title = head->text(u"StmtTitle");
    def.format = head->text(u"ColumnFormat");
    return def;
}

StatementDefinition StatementStore::loadBody(int stmtId)
{
    StatementDefinition def;
    def.stmtId = stmtId;
    using Row = Database::Statement;
    // Seq breaks ties between lines with the same LineNo. The selected columns have to stay in the
    // order of StatementLine's fields, since each row fills them by position.
    forEachStatementRow(
        m_db,
        QStringLiteral("SELECT Seq, LineNo, LineHeading, LineType FROM FStmtLin WHERE StmtID = ? "
                       "ORDER BY LineNo, Seq"),
        {stmtId}, [&](const Row &r) {
            def.lines.push_back(
                {r.value(0).toInt(), r.value(1).toInt(), r.value(2).toString(), r.value(3).toString()});
        });
    forEachStatementRow(
        m_db, QStringLiteral("SELECT Seq, AccountFrom, AccountTo FROM FStmtLAc WHERE StmtID = ?"), {stmtId},
        [&](const Row &r) {
            def.ranges.push_back({r.value(0).toInt(), {r.value(1).toString(), r.value(2).toString()}});
        });
    // Sorted here rather than in SQL, so that ranges of one line follow the byte order of
    // compareAccountNumbers and not a database collation.
    std::stable_sort(def.ranges.begin(), def.ranges.end(),
                     [](const StatementRange &a, const StatementRange &b) {
                         if (a.seq != b.seq) return a.seq < b.seq;
                         return compareAccountNumbers(a.range.from, b.range.from) < 0;
                     });
    forEachStatementRow(
        m_db,
        QStringLiteral("SELECT Seq, TotalLineSeq FROM FStmtLTo WHERE StmtID = ? ORDER BY Seq, SeqEntered"),
        {stmtId}, [&](const Row &r) {
            def.links.push_back({r.value(0).toInt(), r.value(1).toInt()});
        });
    return def;
}

int StatementStore::allocateStmtID()
{
    // The first callback starts the counter at 0, the second raises it by one. The id handed out
    // is the value before the raise: a counter at 7 yields 7 and is left at 8.
    const Record before = m_db.allocate(
        u"FStmtCtl", [](Record &r) { r.setValue(u"NextStmtID", 0); },
        [](Record &r) { r.setValue(u"NextStmtID", r.integer(u"NextStmtID").value_or(0) + 1); });
    return before.integer(u"NextStmtID").value_or(0);
}

void StatementStore::insertLine(int stmtId, const StatementLine &line)
{
    Record r(Database::layout(u"FStmtLin"));
    r.setValue(u"StmtID", stmtId);
    r.setValue(u"Seq", line.seq);
    r.setValue(u"LineNo", line.lineNo);
    // An empty heading is stored as NULL; loadBody's toString turns it back into an empty string.
    r.setValue(u"LineHeading", line.heading.isEmpty() ? QVariant() : QVariant(line.heading));
    r.setValue(u"LineType", line.type);
    m_db.insert(r);
}

void StatementStore::insertRange(int stmtId, int seq, const AccountRange &range)
{
    Record r(Database::layout(u"FStmtLAc"));
    r.setValue(u"StmtID", stmtId);
    r.setValue(u"Seq", seq);
    r.setValue(u"AccountFrom", range.from);
    // NULL stands for a range without a last account and is read back as an empty To.
    r.setValue(u"AccountTo", range.to.isEmpty() ? QVariant() : QVariant(range.to));
    m_db.insert(r);
}

void StatementStore::insertLink(int stmtId, int seq, int totalLineSeq)
{
    Record r(Database::layout(u"FStmtLTo"));
    r.setValue(u"StmtID", stmtId);
    r.setValue(u"Seq", seq);
    r.setValue(u"TotalLineSeq", totalLineSeq);
    m_db.insert(r);
}

void StatementStore::deleteBody(int stmtId)
{
    // One transaction for the three deletes, so a statement does not lose only part of its body.
    // Ranges and links go before the lines they refer to.
    Database::Transaction t(m_db);
    m_db.execute(QStringLiteral("DELETE FROM FStmtLAc WHERE StmtID = :id"), idParam(stmtId));
    m_db.execute(QStringLiteral("DELETE FROM FStmtLTo WHERE StmtID = :id"), idParam(stmtId));
    m_db.execute(QStringLiteral("DELETE FROM FStmtLin WHERE StmtID = :id"), idParam(stmtId));
    t.commit();
}

// Only adds rows, so replacing a stored body takes deleteBody first. The rows go under the stmtId
// argument; def.stmtId is not consulted.
void StatementStore::insertBody(int stmtId, const StatementDefinition &def)
{
    Database::Transaction t(m_db);
    for (const StatementLine &line : def.lines)
        insertLine(stmtId, line);
    for (const StatementRange &range : def.ranges)
        insertRange(stmtId, range.seq, range.range);
    for (const StatementLink &link : def.links)
        insertLink(stmtId, link.seq, link.totalLineSeq);
    t.commit();
}

int StatementStore::create(const StatementDefinition &def)
{
    // The id is drawn before the transaction below opens, because the audit text, the header and
    // each body row need it.
    const int stmtId = allocateStmtID();
    AuditScope audit(m_db, QStringLiteral("Statement saved"), QStringLiteral("FStmt"),
                     QStringLiteral("StmtID=%1").arg(stmtId));
    Database::Transaction t(m_db);
    Record head(Database::layout(u"FStmt"));
    head.setValue(u"StmtID", stmtId);
    head.setValue(u"StmtTitle", def.title);
    head.setValue(u"ColumnFormat", def.format);
    m_db.insert(head);
    insertBody(stmtId, def);
    t.commit();
    return stmtId;
}

void StatementStore::remove(int stmtId, LockOwnerId owner)
{
    const std::optional<Record> head = header(stmtId);
    if (!head) return;
    const Record locked = m_db.beginEdit(*head, owner);
    // Declared before the audit scope and the transaction, so it is destroyed after both and the
    // record lock outlasts the commit.
    const Database::LockGuard unlock = m_db.endEditOnExit(locked, owner);
    AuditScope audit(m_db, QStringLiteral("Statement deleted"), QStringLiteral("FStmt"),
                     QStringLiteral("StmtID=%1").arg(stmtId));
    Database::Transaction t(m_db);
    deleteBody(stmtId);
    m_db.remove(locked, owner);
    t.commit();
}

std::pair<int, int> StatementStore::maxSeqAndLineNo(int stmtId)
{
    // MAX without GROUP BY gives one row even when there are no lines, with both values NULL, and
    // toInt makes them 0. The two maxima may come from different lines.
    const auto rows =
        m_db.query(QStringLiteral("SELECT MAX(Seq) AS s, MAX(LineNo) AS n FROM FStmtLin WHERE StmtID = :id"),
                   idParam(stmtId));
    if (rows.empty()) return {0, 0};
    return {rows.front().value(0).toInt(), rows.front().value(1).toInt()};
}

} // namespace kor
