/*
 * Turns changes to the books into numbered, hash-chained entries. A change reported outside an
 * operation is appended at once; inside one it adds to counts, which beforeCommit writes as a
 * single entry. In each transaction beforeCommit must run before the commit, as it writes what is
 * pending, stores the touched rows' states under the newest entry and takes the head to keep;
 * afterCommit or afterRollback then finishes or discards that. append reads the chain's end, makes
 * the key when one is due and inserts the entry. AuditScope opens and closes operations.
 */
#include "database/audit/AuditLog.h"

#include "KorVersion.h"
#include "common/Money.h"
#include "database/Database.h"
#include "database/StoredMoney.h"
#include "database/audit/AuditChain.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <pwd.h>
#include <unistd.h>

namespace kor {

using namespace Qt::StringLiterals;

namespace {

// What a record change is called in the trail, by table.
QString noun(const QString &table)
{
    // Looked up by exact case, so callers pass the name as the layout spells it; a table not
    // listed is called by its name and "record".
    static const std::map<QString, QString> nouns = {{u"JV"_s, u"JV"_s},
                                                     {u"JVDet"_s, u"JV line"_s},
                                                     {u"GLAccnt"_s, u"Account"_s},
                                                     {u"GLAcSub1"_s, u"Sub-account"_s},
                                                     {u"GLAcSub2"_s, u"Sub-account"_s},
                                                     {u"GLAcSub3"_s, u"Sub-account"_s},
                                                     {u"GLBudget"_s, u"Budget"_s},
                                                     {u"GLActual"_s, u"GL totals"_s},
                                                     {u"GLHist"_s, u"GL history"_s},
                                                     {u"FStmt"_s, u"Statement"_s},
                                                     {u"FStmtLin"_s, u"Statement line"_s},
                                                     {u"FStmtLAc"_s, u"Statement line"_s},
                                                     {u"FStmtLTo"_s, u"Statement line"_s},
                                                     {u"Users"_s, u"User"_s},
                                                     {u"Company"_s, u"Company settings"_s},
                                                     {u"Bank"_s, u"Bank"_s},
                                                     {u"BankSet"_s, u"Bank settings"_s},
                                                     {u"BankStmt"_s, u"Bank statement"_s},
                                                     {u"BankLine"_s, u"Bank statement line"_s},
                                                     {u"BankRule"_s, u"Bank rule"_s},
                                                     {u"BankRecn"_s, u"Bank reconciliation"_s},
                                                     {u"BankClr"_s, u"Cleared mark"_s},
                                                     {u"KorSet"_s, u"Kor setting"_s}};
    const auto it = nouns.find(table);
    return it != nouns.end() ? it->second : table + QStringLiteral(" record");
}

// Number counters: what they hand out shows in the records that use it.
bool isCounter(const QString &table)
{
    return table.endsWith(QLatin1String("Ctl"));
}

// The one test for a password field; filledFields and recordUpdated ask it before they put a value
// into an entry.
bool isPassword(const Record &r, const FieldDef &f)
{
    return r.table().name == QLatin1String("Users") && f.name == QLatin1String("Password");
}

QJsonValue jsonOf(const Record &r, const FieldDef &f)
{
    const QVariant &v = r.value(f.name);
    if (v.isNull()) return QJsonValue::Null;
    switch (f.type) {
    case FieldType::Currency:
        // An exact text, because a JSON number is held as a double and could round an amount.
        return readAmount(r, f.name)->toExactString();
    case FieldType::Date:
        return v.toDate().toString(Qt::ISODate);
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::Float:
        return v.toDouble();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return v.toLongLong();
    case FieldType::Graphic:
        // A picture is told by its size alone; its bytes do not go into the trail.
        return QStringLiteral("(%1 bytes)").arg(v.toByteArray().size());
    case FieldType::String:
    case FieldType::Memo:
        break;
    }
    return v.toString();
}

// "JVID=12, Seq=3": the record's primary key as the trail names it.
QString keyText(const Record &r)
{
    // A table without a primary index gives an empty key.
    const IndexDef *pk = r.table().primaryIndex();
    if (!pk) return {};
    QStringList parts;
    for (const QString &name : pk->fields)
        parts << name + u'=' + r.value(name).toString();
    // A JV is looked for by its number and period, which outlive its ID.
    if (r.table().name == QLatin1String("JV")) return auditJVKey(r);
    return parts.join(QStringLiteral(", "));
}

// The fields of a record that hold something, as JSON; a password is never written.
QJsonObject filledFields(const Record &r, const QString &passwordMark)
{
    QJsonObject o;
    for (const FieldDef &f : r.table().fields) {
        const QVariant &v = r.value(f.name);
        // Empty fields are left out, so a field absent from the entry was null.
        if (v.isNull()) continue;
        o.insert(f.name, isPassword(r, f) ? QJsonValue(passwordMark) : jsonOf(r, f));
    }
    return o;
}

// QJsonObject keeps its names sorted, so the same details give the same text, which is both stored
// and hashed.
QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Statements the server will not prepare (definitions, locks), run as they stand.
void run(Database &db, const QString &sql)
{
    QSqlQuery q(db.connection());
    if (!q.exec(sql))
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("The audit trail cannot be written: %1").arg(q.lastError().text()),
                      AuditLog::tableName());
}

// An empty text is stored as '' (the columns take no NULL).
QString stored(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

// Finds the table a statement writes to: "update jv set ..." gives the layout's spelling, which
// noun() needs. Statements that do not begin with UPDATE, DELETE FROM or INSERT INTO give an empty
// name, and rowsChanged ignores those.
QString AuditLog::changedTable(const QString &sql)
{
    static const QRegularExpression target(
        QStringLiteral("^\\s*(?:UPDATE|DELETE\\s+FROM|INSERT\\s+INTO)\\s+\"?(\\w+)\"?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = target.match(sql);
    if (!m.hasMatch()) return {};
    const TableLayout *t = findTable(m.captured(1));
    if (t) return t->name;
    // The trail's own tables are written by the trail alone.
    for (const QString &own : {tableName(), AuditRows::rowsTable(), AuditRows::stateTable()})
        if (m.captured(1).compare(own, Qt::CaseInsensitive) == 0) return {};
    // A table without a layout is still recorded, under the name the statement uses.
    return m.captured(1);
}

QString auditHash(const AuditEntry &e, const QString &previous, const AuditKey *key)
{
    // The array fixes the order of the fields, and JSON quoting keeps their borders apart, so text
    // moved from one field to the next changes the hash. The previous hash comes last and links
    // the chain. Any change to this form makes stored entries fail verifyAuditChain.
    const QJsonArray content{
        QString::number(e.seq), e.at, e.user, e.program, e.operation, e.table, e.key, e.details, previous};
    const QByteArray bytes = QJsonDocument(content).toJson(QJsonDocument::Compact);
    // With a key from 13, entry 12 gets a plain SHA-256 and entry 13 the keyed one, so entries
    // older than the key still check. A null key gives the plain hash throughout.
    if (key && e.seq >= key->from)
        return QString::fromLatin1(
            QMessageAuthenticationCode::hash(bytes, key->secret, QCryptographicHash::Sha256).toHex());
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

AuditLog::AuditLog(Database &db) : m_db(db), m_user(systemUser()), m_keeper(db), m_rows(db)
{
    // Read once, so an application name set after this object is built does not appear in its
    // entries.
    const QString name = QCoreApplication::applicationName();
    m_program = (name.isEmpty() ? QStringLiteral("kor") : name) + u' ' + QStringLiteral(KOR_VERSION);
}

QString AuditLog::systemUser()
{
    // Takes the account the process runs as from the system's user database; USER is asked when
    // that has no answer.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

void AuditLog::createTable(Database &db)
{
    // INTEGER PRIMARY KEY makes Seq SQLite's own 64-bit row number; the server needs BIGINT for
    // the same range.
    const bool sqlite = db.backend() == Backend::SQLite;
    const QString text = QStringLiteral("TEXT NOT NULL DEFAULT ''");
    run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS AuditLog (Seq %1 PRIMARY KEY, At %2, UserName %2, "
                           "Program %2, Operation %2, TableName %2, RecordKey %2, Details %2, Hash %2)")
                .arg(sqlite ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT"), text));
    run(db, QStringLiteral("CREATE INDEX IF NOT EXISTS AuditLogAt ON AuditLog (At)"));
}

void AuditLog::recordInserted(const Record &stored)
{
    // Comes before the tests below, so the row's state is refreshed also when the change is just
    // counted or belongs to a counter.
    m_rows.touched(stored);
    const QString table = stored.table().name;
    if (m_depth > 0) {
        count(table, {1, 0, 0});
        return;
    }
    // Outside an operation a counter's change gets no entry; inside one it is counted like the
    // rest.
    if (isCounter(table)) return;
    append(noun(table) + QStringLiteral(" added"), table, keyText(stored),
           {{QStringLiteral("after"), filledFields(stored, QStringLiteral("(set)"))}});
}

void AuditLog::recordUpdated(const Record &before, const Record &after)
{
    m_rows.touched(after);
    const QString table = before.table().name;
    if (m_depth > 0) {
        count(table, {0, 1, 0});
        return;
    }
    if (isCounter(table)) return;
    QJsonObject was, now;
    for (const FieldDef &f : before.table().fields) {
        const QVariant &a = before.value(f.name), &b = after.value(f.name);
        // Two nulls are equal, and a null against a value is a change. Values are compared in the
        // form the trail would write, so `was` and `now` hold only fields that read differently
        // there.
        if (a.isNull() == b.isNull() && (a.isNull() || jsonOf(before, f) == jsonOf(after, f))) continue;
        // A changed password shows that it changed, with neither the old nor the new value.
        const bool hidden = isPassword(before, f);
        was.insert(f.name, hidden ? QJsonValue(QStringLiteral("(hidden)")) : jsonOf(before, f));
        now.insert(f.name, hidden ? QJsonValue(QStringLiteral("(changed)")) : jsonOf(after, f));
    }
    append(noun(table) + QStringLiteral(" changed"), table, keyText(after),
           {{QStringLiteral("before"), was}, {QStringLiteral("after"), now}});
}

void AuditLog::recordRemoved(const Record &before)
{
    m_rows.touched(before);
    const QString table = before.table().name;
    if (m_depth > 0) {
        count(table, {0, 0, 1});
        return;
    }
    // Counters are not skipped here: deleting one gets an entry even outside an operation.
    append(noun(table) + QStringLiteral(" deleted"), table, keyText(before),
           {{QStringLiteral("before"), filledFields(before, QStringLiteral("(hidden)"))}});
}

void AuditLog::rowsChanged(const QString &table, const QString &sql, qint64 rows)
{
    // A statement that touched no row, or whose table changedTable left empty, leaves no trace.
    if (table.isEmpty() || rows <= 0) return;
    // INSERT, DELETE and UPDATE have six letters each, so six are enough to tell them apart; what
    // is neither of the first two counts as a change.
    const QString verb = sql.trimmed().left(6).toUpper();
    const Counts delta = verb == QLatin1String("INSERT")   ? Counts{rows, 0, 0}
                         : verb == QLatin1String("DELETE") ? Counts{0, 0, rows}
                                                           : Counts{0, rows, 0};
    if (m_depth > 0) {
        count(table, delta);
        return;
    }
    const QString what = delta.added     ? QStringLiteral("added")
                         : delta.deleted ? QStringLiteral("deleted")
                                         : QStringLiteral("changed");
    // `what` serves twice, as the last word of the operation and as the name of the row count. The
    // statement is kept with its white space reduced, since there is no record key to point to.
    append(noun(table) + u' ' + what, table, {},
           {{what, rows}, {QStringLiteral("statement"), sql.simplified()}});
}

// Takes a number of rows where no statement is at hand, so the entry holds the count alone.
void AuditLog::rowsAppended(const QString &table, qint64 rows)
{
    if (rows <= 0) return;
    if (m_depth > 0) {
        count(table, {rows, 0, 0});
        return;
    }
    append(noun(table) + QStringLiteral(" added"), table, {}, {{QStringLiteral("added"), rows}});
}

void AuditLog::openOperation(const QString &operation, const QString &table, const QString &key)
{
    // An operation opened inside another joins it: the outermost one gives the name, table and
    // key, and the inner ones just add to the counts.
    if (m_depth++ > 0) return;
    // Changes of an earlier operation not yet committed keep their own name.
    if (m_pending && m_db.inTransaction()) beforeCommit();
    m_operation = operation;
    m_table = table;
    m_key = key;
    m_parts = 0;
    // Outside a transaction there is no commit to write leftovers, so they are dropped here and do
    // not slip into the new operation.
    clearPending();
}

// Writes nothing: what was gathered waits for beforeCommit, so an operation may close before its
// transaction commits.
void AuditLog::closeOperation()
{
    if (m_depth > 0) --m_depth;
}

// A second note of the same name replaces the first. A note alone is enough to give the operation
// an entry.
void AuditLog::note(const QString &name, const QJsonValue &value)
{
    m_notes.insert(name, value);
    m_pending = true;
}

void AuditLog::noteRange(const QString &name, qint64 value)
{
    // The first value becomes both ends and later ones widen them: 7, 3 and 9 are written as
    // [3,9].
    auto [it, fresh] = m_ranges.try_emplace(name, value, value);
    if (!fresh) it->second = {std::min(it->second.first, value), std::max(it->second.second, value)};
    m_pending = true;
}

void AuditLog::count(const QString &table, Counts delta)
{
    Counts &c = m_counts[table];
    c.added += delta.added;
    c.changed += delta.changed;
    c.deleted += delta.deleted;
    m_pending = true;
}

// Ranges go in after the notes and "records" after both, so on equal names the later one stands.
// Counts of zero are left out.
QJsonObject AuditLog::pendingDetails() const
{
    QJsonObject details = m_notes;
    for (const auto &[name, range] : m_ranges)
        details.insert(name, QJsonArray{range.first, range.second});
    QJsonObject tables;
    for (const auto &[table, c] : m_counts) {
        QJsonObject o;
        if (c.added) o.insert(QStringLiteral("added"), c.added);
        if (c.changed) o.insert(QStringLiteral("changed"), c.changed);
        if (c.deleted) o.insert(QStringLiteral("deleted"), c.deleted);
        tables.insert(table, o);
    }
    if (!tables.isEmpty()) details.insert(QStringLiteral("records"), tables);
    // The first commit of an operation carries no part number; the second is marked part 2.
    if (m_parts > 0) details.insert(QStringLiteral("part"), m_parts + 1);
    return details;
}

// Name, table, key and part number stay, because the next part of the same operation needs them.
void AuditLog::clearPending()
{
    m_counts.clear();
    m_notes = {};
    m_ranges.clear();
    m_pending = false;
}

namespace {

std::optional<AuditHead> trailHead(Database &db)
{
    const auto last = db.query(QStringLiteral("SELECT Seq, Hash FROM AuditLog ORDER BY Seq DESC LIMIT 1"));
    if (last.empty()) return std::nullopt;
    return AuditHead{last.front().value(0).toLongLong(), last.front().value(1).toString()};
}

} // namespace

void AuditLog::beforeCommit()
{
    if (m_pending) {
        append(m_operation, m_table, m_key, pendingDetails());
        // A run committed in parts writes one entry per part, each with its
        // own counts, so that every committed part has its entry and no
        // entry claims more than was committed.
        ++m_parts;
        clearPending();
    }
    // The rows' states follow the entry that records their change.
    if (m_rows.pending()) {
        // Read after the append above, so the states carry the number of the entry just written.
        // Without any entry there is nothing to tie them to, and they are dropped.
        if (const std::optional<AuditHead> head = trailHead(m_db)) {
            const std::optional<AuditKey> key = m_keeper.key();
            m_rows.flush(head->seq, key ? &*key : nullptr);
        }
        m_rows.clear();
    }
    // The head as the commit leaves it (an entry of a savepoint rolled back
    // is not in it), kept beside the company: on a server in this very
    // transaction, in a folder once the commit is done.
    if (!m_wrote) return;
    // Reset before the head is taken, so a later commit that writes no entry does no anchoring.
    m_wrote = false;
    m_reached = trailHead(m_db);
    if (m_reached) m_keeper.keep(*m_reached);
}

// Nothing gathered in the undone transaction may turn up in the next entry, and its head must not
// be anchored.
void AuditLog::afterRollback()
{
    clearPending();
    m_rows.clear();
    m_wrote = false;
    m_reached.reset();
}

void AuditLog::afterCommit()
{
    // m_reached is empty when the commit wrote no entry. On a server keepCommitted does nothing,
    // as keep has already written the head.
    if (m_reached) m_keeper.keepCommitted(*m_reached);
    m_reached.reset();
}

// Gives a trail without a key its key, without writing an entry. If it ends at 12, entries 1 to 12
// keep their plain hashes and sealing begins with 13.
void AuditLog::seal()
{
    if (!m_keeper.mayKeep() || m_keeper.key()) return;
    Database::Transaction tx(m_db);
    // Locked before the head is read, so no other writer can add an entry between that and the
    // making of the key.
    if (m_db.backend() == Backend::PostgreSQL)
        run(m_db, QStringLiteral("LOCK TABLE AuditLog IN EXCLUSIVE MODE"));
    // The plain chain written before is anchored where it ends.
    m_keeper.createKey(trailHead(m_db).value_or(AuditHead::start()));
    rekeyRows();
    tx.commit();
}

void AuditLog::startTrail()
{
    // A key or anchor without its trail means entries were lost; a fresh start would hide that
    // from verifyAuditChain.
    if (m_keeper.holdsAnything()) return;
    QJsonObject records;
    for (const TableLayout &t : companyTables())
        if (const qint64 n = m_db.recordCount(t.name); n > 0) records.insert(t.name, n);
    // Empty books get no opening entry; their trail begins with the first change.
    if (records.isEmpty()) return;
    append(QStringLiteral("Audit trail started"), {}, {}, {{QStringLiteral("records"), records}});
    // The rows the books already hold start from the state they are in.
    AuditRows::createTables(m_db);
    // Asked after the append, which may just have made the key. The append also guarantees a head
    // to read in the next line.
    const std::optional<AuditKey> key = m_keeper.key();
    m_rows.rebuild(trailHead(m_db)->seq, key ? &*key : nullptr);
}

void AuditLog::rekeyRows()
{
    // States written before the key (or under one no longer kept) are
    // hashed afresh under the new one.
    if (!m_rows.kept()) return;
    const std::optional<AuditKey> key = m_keeper.key();
    // Rebuilds under the newest entry, or under 0 when there is none.
    m_rows.rebuild(trailHead(m_db).value_or(AuditHead::start()).seq, key ? &*key : nullptr);
}

void AuditLog::keepRowStates()
{
    if (m_rows.kept()) return;
    // Tables, entry and states are committed together, so kept() cannot find tables whose states
    // were not yet written.
    Database::Transaction tx(m_db);
    AuditRows::createTables(m_db);
    QJsonObject records;
    // A covered table may be absent from this company, so each is looked for before it is counted.
    for (const TableLayout *t : AuditRows::coveredTables())
        if (m_db.tableExists(t->name))
            if (const qint64 n = m_db.recordCount(t->name); n > 0) records.insert(t->name, n);
    // A company with neither records nor entries gets the empty tables and no entry.
    if (!records.isEmpty() || trailHead(m_db)) {
        append(QStringLiteral("Row states recorded"), {}, {}, {{QStringLiteral("records"), records}});
        const std::optional<AuditKey> key = m_keeper.key();
        m_rows.rebuild(trailHead(m_db)->seq, key ? &*key : nullptr);
    }
    tx.commit();
}

void AuditLog::append(const QString &operation, const QString &table, const QString &key,
                      const QJsonObject &details)
{
    // The chain's end is read and extended under the write lock, so two
    // writers never fork it: SQLite's write transaction already holds the
    // whole file; on the server the table lock lasts until commit.
    if (m_db.backend() == Backend::PostgreSQL)
        run(m_db, QStringLiteral("LOCK TABLE AuditLog IN EXCLUSIVE MODE"));
    AuditEntry e;
    QString previous;
    const auto last = m_db.query(QStringLiteral("SELECT Seq, Hash FROM AuditLog ORDER BY Seq DESC LIMIT 1"));
    if (!last.empty()) {
        e.seq = last.front().value(0).toLongLong();
        previous = last.front().value(1).toString();
    }
    // One past the newest entry; an empty trail begins at 1, where verifyAuditChain starts
    // counting.
    ++e.seq;
    // UTC in ISO form sorts by time as plain text, which the "since" filter relies on.
    e.at = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    e.user = m_user;
    e.program = m_program;
    e.operation = operation;
    e.table = table;
    e.key = key;
    e.details = compact(details);
    // Names the entry's own table and, below, those under "records": the same tables
    // verifyAuditChain draws from an entry when it looks for each table's last one.
    m_rows.named(table);
    const QJsonObject records = details.value(QStringLiteral("records")).toObject();
    for (auto it = records.begin(); it != records.end(); ++it)
        m_rows.named(it.key());
    std::optional<AuditKey> seal = m_keeper.key();
    // The first entry by a session that may keep a key makes it. With the trail at 12 this entry
    // is 13 and the head passed is 12, so the key seals from this very entry. The rows' states are
    // then hashed again, as they were written without it.
    if (!seal && m_keeper.mayKeep()) {
        seal = m_keeper.createKey(last.empty() ? AuditHead::start() : AuditHead{e.seq - 1, previous});
        rekeyRows();
    }
    // Computed after the key is settled and all fields are filled; a field changed after this
    // would no longer match.
    e.hash = auditHash(e, previous, seal ? &*seal : nullptr);
    // Tells beforeCommit that the trail has grown and its head must be kept.
    m_wrote = true;
    m_db.execute(QStringLiteral("INSERT INTO AuditLog (Seq, At, UserName, Program, Operation, TableName, "
                                "RecordKey, Details, Hash) VALUES (:seq, :at, :user, :program, :op, "
                                ":tbl, :key, :details, :hash)"),
                 {{QStringLiteral("seq"), e.seq},
                  {QStringLiteral("at"), stored(e.at)},
                  {QStringLiteral("user"), stored(e.user)},
                  {QStringLiteral("program"), stored(e.program)},
                  {QStringLiteral("op"), stored(e.operation)},
                  {QStringLiteral("tbl"), stored(e.table)},
                  {QStringLiteral("key"), stored(e.key)},
                  {QStringLiteral("details"), stored(e.details)},
                  {QStringLiteral("hash"), stored(e.hash)}});
}

// Ties an operation to a block: the destructor closes it even when an exception leaves the block,
// so the depth stays balanced. Changes made while the scope lives are gathered under this name
// unless an outer scope is already open.
AuditScope::AuditScope(Database &db, const QString &operation, const QString &table, const QString &key)
    : m_log(db.audit())
{
    m_log.openOperation(operation, table, key);
}

AuditScope::~AuditScope()
{
    m_log.closeOperation();
}

void AuditScope::note(const QString &name, const QJsonValue &value)
{
    m_log.note(name, value);
}

void AuditScope::noteRange(const QString &name, qint64 value)
{
    m_log.noteRange(name, value);
}

} // namespace kor
