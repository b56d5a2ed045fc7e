/*
 * Keeps a short hash of each row of the covered tables, so that a row changed, added or removed
 * outside the program can be named. Hashes are stored in buckets of neighbouring keys, and one
 * state line per table holds the row count, the sum of the hashes, the number of the last audit
 * entry and a MAC over these. While a transaction runs, the row marks only gather in m_marks and
 * m_named; flush() then hashes the rows as they stand and moves buckets and states along.
 * rebuild() makes everything anew from the tables, and verifyRowStates() streams the tables
 * against what is kept. All this rests on scan(), readRow() and appendStoredForm() giving the same
 * bytes for the same row.
 */
#include "database/audit/AuditRows.h"

#include "database/Database.h"
#include "database/KorTables.h"
#include "database/audit/AuditLog.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtEndian>
#include <sqlite3.h>

namespace kor {

// Without a key m_secret stays empty and the hash is a plain one that depends on the row alone.
AuditRowHasher::AuditRowHasher(const AuditKey *key) : m_hash(QCryptographicHash::Blake2b_256)
{
    // The zero byte ends the secret, so its last bytes and the table name after it do not run
    // together.
    if (key) m_secret = key->secret + '\0';
}

// The first 8 bytes of the 32-byte digest, read big-endian so that the number is the same on every
// machine. Table name and key go in with the values, so equal values in two rows still give
// different input.
quint64 AuditRowHasher::operator()(const QString &table, const AuditRows::Row &row)
{
    // One hasher serves a whole run of rows; without the reset a row's hash would take in the rows
    // before it.
    m_hash.reset();
    m_hash.addData(m_secret);
    m_hash.addData(table.toUtf8());
    m_hash.addData(QByteArrayView("\x1e"));
    m_hash.addData(row.key.toUtf8());
    m_hash.addData(QByteArrayView("\x1e"));
    m_hash.addData(row.values);
    return qFromBigEndian<quint64>(m_hash.resultView().data());
}

namespace {

// Neighbouring keys share a bucket: 64 rows to one stored line of hashes.
constexpr int kBucketShift = 6;

// The types whose keys are compared and bucketed as numbers. Currency is not among them, although
// appendStoredForm() writes it as a whole number too.
bool integral(const FieldDef &f)
{
    return f.type == FieldType::Integer || f.type == FieldType::SmallInt || f.type == FieldType::AutoInc;
}

// The first field of the primary key, whose number decides the bucket. The table must have a
// primary index; callers sort out those without one beforehand.
const FieldDef &leading(const TableLayout &t)
{
    return *t.field(t.primaryIndex()->fields.front());
}

// The text a row is known by in the buckets and marks: fields A and B holding 12 and 3 give "A=12,
// B=3". The values must come in the order of the primary index, and scan() must build the very
// same text, or a row would miss its kept hash.
QString keyOf(const TableLayout &t, const std::vector<QVariant> &values)
{
    const IndexDef &pk = *t.primaryIndex();
    QStringList parts;
    // An empty number of a key reads as 0 (the server stores it so).
    for (size_t i = 0; i < pk.fields.size(); ++i)
        parts << pk.fields[i] + u'=' +
                     (integral(*t.field(pk.fields[i])) ? QString::number(values[i].toLongLong())
                                                       : values[i].toString());
    return parts.join(QStringLiteral(", "));
}

} // namespace

// The books' own statements' ways: a connection lost or a lock refused
// reads as it does everywhere else.
QSqlQuery AuditRows::prepared(Database &db, const QString &sql)
{
    return db.prepare(sql, rowsTable());
}

void AuditRows::exec(Database &db, QSqlQuery &q)
{
    db.exec(q, rowsTable());
}

// For statements without bound values; a failure is reported against the same table name as in the
// prepared ones.
void AuditRows::run(Database &db, const QString &sql)
{
    QSqlQuery q(db.connection());
    if (!q.exec(sql)) db.fail(q.lastError(), rowsTable());
}

namespace {

QSqlQuery prepared(Database &db, const QString &sql)
{
    return AuditRows::prepared(db, sql);
}

void exec(Database &db, QSqlQuery &q)
{
    AuditRows::exec(db, q);
}

using Row = AuditRows::Row;

// Names the fields in layout order, so column i of the result is field i of the table. readRow()
// and scan() go by that position alone.
QString selectList(Database &db, const TableLayout &t)
{
    QStringList cols;
    for (const FieldDef &f : t.fields)
        cols << db.dialect().column(f);
    return cols.join(u',');
}

// Orders by the primary key, leading field first, so the rows of one bucket arrive together and
// the buckets ascend, as verifyRowStates() needs.
QString orderList(Database &db, const TableLayout &t)
{
    QStringList cols;
    for (const QString &f : t.primaryIndex()->fields)
        cols << db.dialect().column(*t.field(f));
    return cols.join(u',');
}

// Turns the query's current row into the form that is hashed: whole numbers in decimal, blobs in
// hex, the rest as text. The values 7, null and "ab" become 7, \x1f, \x02, \x1f, ab, \x1f.
Row readRow(const TableLayout &t, const QSqlQuery &q, const std::vector<int> &keyAt)
{
    Row row;
    std::vector<QVariant> key;
    for (int i : keyAt)
        key.push_back(q.value(i));
    row.key = keyOf(t, key);
    // A table without a numbered leading key has all its rows under 0, and so in one bucket.
    row.lead = integral(leading(t)) ? key.front().toLongLong() : 0;
    for (int i = 0; i < int(t.fields.size()); ++i) {
        const QVariant v = q.value(i);
        // A null gets a mark of its own, since an empty text adds no bytes and the two would
        // otherwise hash alike.
        if (v.isNull())
            row.values += '\x02';
        else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            row.values += QByteArray::number(v.toLongLong());
        else if (v.typeId() == QMetaType::QByteArray)
            row.values += v.toByteArray().toHex();
        else
            row.values += v.toString().toUtf8();
        // Ends each value, so that "ab" and "c" in neighbouring fields differ from "a" and "bc".
        row.values += '\x1f';
    }
    return row;
}

// Where the key fields sit in the selected columns; worked out once per scan rather than for each
// row.
std::vector<int> keyPositions(const TableLayout &t)
{
    std::vector<int> at;
    for (const QString &f : t.primaryIndex()->fields)
        at.push_back(t.fieldIndex(f));
    return at;
}

} // namespace

// Streams the rows an SQL text over `t`'s columns selects, `binds` bound in
// order. SQLite's rows are read off its own statement, as the bulk insert
// writes them: QtSql's conversion of every value costs more than the read.
void AuditRows::scan(Database &db, const TableLayout &t, const QString &sql, const std::vector<qint64> &binds,
                     const std::function<void(const Row &)> &row)
{
    const std::vector<int> keyAt = keyPositions(t);
    if (db.backend() != Backend::SQLite) {
        QSqlQuery q = prepared(db, sql);
        for (size_t i = 0; i < binds.size(); ++i)
            q.bindValue(int(i), binds[i]);
        exec(db, q);
        while (q.next())
            row(readRow(t, q, keyAt));
        return;
    }
    // The driver's handle holds a pointer to the connection, so this reads the pointer out of it.
    // The connection still belongs to Qt and is not closed here.
    sqlite3 *h = *static_cast<sqlite3 *const *>(db.connection().driver()->handle().constData());
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    // Message and code are taken before the statement is finalized, as they tell of the latest
    // call on the connection. Nothing in scan() may run after this, since the statement is gone by
    // then: it counts on db.fail() not returning.
    const auto failed = [&] {
        const QString message = QString::fromUtf8(sqlite3_errmsg(h));
        const QString code = QString::number(sqlite3_extended_errcode(h));
        sqlite3_finalize(st);
        db.fail(QSqlError(QString(), message, QSqlError::StatementError, code), rowsTable());
    };
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) failed();
    // SQLite numbers its parameters from 1, where QtSql above counts from 0.
    for (size_t i = 0; i < binds.size(); ++i)
        sqlite3_bind_int64(st, int(i + 1), binds[i]);
    const IndexDef &pk = *t.primaryIndex();
    const bool numbered = integral(leading(t));
    // Filled again for each row to reuse its memory, so a callback that wants to keep a row must
    // copy it.
    Row r;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        r.key.clear();
        // Writes the key straight into r.key in the form keyOf() gives, part by part.
        for (size_t k = 0; k < keyAt.size(); ++k) {
            const int c = keyAt[k];
            if (k > 0) r.key += QLatin1String(", ");
            r.key += pk.fields[k];
            r.key += u'=';
            if (integral(*t.field(pk.fields[k])))
                r.key += QString::number(sqlite3_column_int64(st, c));
            else
                r.key += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                           sqlite3_column_bytes(st, c));
        }
        r.lead = numbered ? sqlite3_column_int64(st, keyAt.front()) : 0;
        r.values.clear();
        for (int c = 0; c < int(t.fields.size()); ++c) {
            // Goes by the type of the stored value, not the declared one: an SQLite column can
            // hold values of different types.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                r.values += '\x02';
                break;
            case SQLITE_INTEGER:
                r.values += QByteArray::number(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                // 17 significant digits are enough to tell any two doubles apart, so a change in
                // the last bit still changes the hash.
                r.values += QByteArray::number(sqlite3_column_double(st, c), 'g', 17);
                break;
            case SQLITE_BLOB:
                r.values += QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)),
                                       sqlite3_column_bytes(st, c))
                                .toHex();
                break;
            default:
                r.values += QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                           sqlite3_column_bytes(st, c));
            }
            r.values += '\x1f';
        }
        row(r);
    }
    // The loop also ends on an error, such as a lock met halfway. Taken for the end of the table,
    // that would make the remaining rows look removed.
    if (rc != SQLITE_DONE) failed();
    sqlite3_finalize(st);
}

namespace {

using RowHasher = AuditRowHasher;

// Gives 16 digits with leading zeros, 255 as 00000000000000ff. The MAC is taken over this text, so
// a digest must have one spelling.
QString hex(quint64 v)
{
    static const char digits[] = "0123456789abcdef";
    char out[16];
    for (int i = 15; i >= 0; --i, v >>= 4)
        out[i] = digits[v & 15];
    return QString::fromLatin1(out, 16);
}

// The way back from hex(); text that is no hex number gives 0.
quint64 unhex(const QString &s)
{
    return s.toULongLong(nullptr, 16);
}

// Keys 0 to 63 fall in bucket 0, 64 to 127 in bucket 1, and 130 in bucket 2. A larger key never
// gets a smaller bucket, so rows read in key order also come in bucket order.
qint64 bucketOf(qint64 lead)
{
    return lead >> kBucketShift;
}

// What is sealed for one table. The digest is the sum of the row hashes modulo 2^64: it does not
// depend on the order of the rows, and one row can be taken out or put in without reading the
// others. seq is the audit entry the state was last written with.
struct State
{
    qint64 rows = 0;
    quint64 digest = 0;
    qint64 seq = 0;
};

// Seals a state over text like "T|3|00000000000000ff|12". The table name is part of it, so one
// table's line does not fit another's. Without a key it is a plain SHA-256 of the same text.
QString stateMac(const AuditKey *key, const QString &table, const State &s)
{
    const QByteArray bytes =
        QStringLiteral("%1|%2|%3|%4").arg(table).arg(s.rows).arg(hex(s.digest)).arg(s.seq).toUtf8();
    return QString::fromLatin1(
        (key ? QMessageAuthenticationCode::hash(bytes, key->secret, QCryptographicHash::Sha256)
             : QCryptographicHash::hash(bytes, QCryptographicHash::Sha256))
            .toHex());
}

// Gives nothing when the table has no state line, which callers treat as zero rows. The stored MAC
// is only handed out here; verifyRowStates() is where it is compared.
std::optional<State> readState(Database &db, const QString &table, QString *mac = nullptr)
{
    QSqlQuery q =
        prepared(db, QStringLiteral("SELECT RowCount, Digest, Seq, Mac FROM AuditState WHERE TableName = ?"));
    q.bindValue(0, table);
    exec(db, q);
    if (!q.next()) return std::nullopt;
    State s{q.value(0).toLongLong(), unhex(q.value(1).toString()), q.value(2).toLongLong()};
    if (mac) *mac = q.value(3).toString();
    return s;
}

// Inserts the table's line or replaces it. The MAC is worked out from the very values being
// written, so the two change together.
void writeState(Database &db, const QString &table, const State &s, const AuditKey *key)
{
    QSqlQuery q =
        prepared(db, QStringLiteral("INSERT INTO AuditState (TableName, RowCount, Digest, Seq, Mac) "
                                    "VALUES (?, ?, ?, ?, ?) ON CONFLICT (TableName) DO UPDATE SET "
                                    "RowCount = excluded.RowCount, Digest = excluded.Digest, "
                                    "Seq = excluded.Seq, Mac = excluded.Mac"));
    q.bindValue(0, table);
    q.bindValue(1, s.rows);
    // Kept as text because an unsigned 64-bit sum can exceed what a signed 64-bit column holds.
    q.bindValue(2, hex(s.digest));
    q.bindValue(3, s.seq);
    q.bindValue(4, stateMac(key, table, s));
    exec(db, q);
}

// Text that is not a JSON object gives an empty one, as if the bucket held no rows.
QJsonObject parseBucket(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The kept hashes of `buckets` (ascending) of a table, read a run of
// neighbouring buckets to a statement.
std::map<qint64, QString> readBuckets(Database &db, const QString &table, const std::vector<qint64> &buckets)
{
    std::map<qint64, QString> kept;
    QSqlQuery read = prepared(
        db, QStringLiteral("SELECT Bucket, Hashes FROM AuditRows WHERE TableName = ? AND Bucket >= ? AND "
                           "Bucket <= ?"));
    for (size_t i = 0; i < buckets.size();) {
        size_t j = i;
        // Small gaps are read across rather than starting another statement: buckets 1, 5 and 30
        // are read as 1 to 5 and then 30. The result may therefore hold buckets nobody asked for,
        // and callers look up only their own.
        while (j + 1 < buckets.size() && buckets[j + 1] - buckets[j] <= 16 && j - i < 1000)
            ++j;
        read.bindValue(0, table);
        read.bindValue(1, buckets[i]);
        read.bindValue(2, buckets[j]);
        exec(db, read);
        while (read.next())
            kept.emplace(read.value(0).toLongLong(), read.value(1).toString());
        // Ends the result so that the same prepared statement can be bound and run for the next
        // range.
        read.finish();
        i = j + 1;
    }
    return kept;
}

// Writes buckets a few hundred to a statement; call flush() when done.
class BucketWriter
{
public:
    explicit BucketWriter(Database &db) : m_db(db) {}
    // Does not flush: when an error unwinds through here, the lines still waiting go with it.
    ~BucketWriter() = default;
    // A bucket left without rows is deleted rather than kept as an empty object.
    void write(const QString &table, qint64 bucket, const QJsonObject &hashes)
    {
        if (hashes.isEmpty())
            drop(table, bucket);
        else
            put(table, bucket, QString::fromUtf8(QJsonDocument(hashes).toJson(QJsonDocument::Compact)));
    }
    // The same from a map of key text to hash, written as its JSON directly
    // when no key needs escaping (numbered keys never do).
    void write(const QString &table, qint64 bucket, const std::map<QString, QString> &hashes)
    {
        const bool plain =
            std::all_of(hashes.begin(), hashes.end(), [](const auto &h) { return plainKey(h.first); });
        // QJsonObject does the escaping here. An empty map comes this way too, so that the other
        // write() drops the bucket.
        if (!plain || hashes.empty()) {
            QJsonObject o;
            for (const auto &[k, h] : hashes)
                o.insert(k, h);
            write(table, bucket, o);
            return;
        }
        QString text;
        // An estimate to spare reallocations: 16 hash digits and 6 signs leave 18 characters for
        // the key, and a longer key just lets the text grow.
        text.reserve(int(hashes.size()) * 40);
        text += u'{';
        for (const auto &[k, h] : hashes) {
            if (text.size() > 1) text += u',';
            text += u'"';
            text += k;
            text += QLatin1String("\":\"");
            text += h;
            text += u'"';
        }
        text += u'}';
        put(table, bucket, text);
    }
    // A bucket not kept yet, from the rows' hashes (none for a row gone).
    void writeNew(const QString &table, qint64 bucket, const std::map<QString, std::optional<quint64>> &rows)
    {
        QString text;
        text.reserve(int(rows.size()) * 40);
        for (const auto &[k, h] : rows) {
            if (!h) continue;
            // The first key that needs escaping gives up the text built so far and starts over
            // from all the rows through write().
            if (!plainKey(k)) {
                std::map<QString, QString> hashes;
                for (const auto &[key, hash] : rows)
                    if (hash) hashes.emplace(key, hex(*hash));
                write(table, bucket, hashes);
                return;
            }
            text += text.isEmpty() ? u'{' : u',';
            text += u'"';
            text += k;
            text += QLatin1String("\":\"");
            text += hex(*h);
            text += u'"';
        }
        if (text.isEmpty()) return; // nothing kept, nothing to keep
        text += u'}';
        put(table, bucket, text);
    }
    // Puts and drops wait in separate lists, so the order between them is lost. A bucket must
    // therefore be written at most once between two flushes; callers hold to this by gathering a
    // table's changes per bucket first.
    void flush()
    {
        flushPuts();
        flushDrops();
    }

private:
    // Printable ASCII without quote or backslash stands in JSON as it is, so such a key can be
    // pasted between quotes.
    static bool plainKey(const QString &key)
    {
        return std::all_of(key.begin(), key.end(), [](QChar c) {
            return c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'"' && c != u'\\';
        });
    }
    // With three values to a line, a full put statement binds 600 values; engines limit how many
    // one statement may carry.
    static constexpr size_t kPerStatement = 200;
    void put(const QString &table, qint64 bucket, const QString &hashes)
    {
        m_puts.push_back({table, bucket, hashes});
        if (m_puts.size() >= kPerStatement) flushPuts();
    }
    void drop(const QString &table, qint64 bucket)
    {
        m_drops.push_back({table, bucket, {}});
        if (m_drops.size() >= kPerStatement) flushDrops();
    }
    // One line waiting to be written; hashes stays empty for a drop.
    struct Pending
    {
        QString table;
        qint64 bucket;
        QString hashes;
    };
    void flushPuts()
    {
        // Without this an empty list would make a VALUES clause with no rows, which is not valid
        // SQL.
        if (m_puts.empty()) return;
        QStringList rows;
        for (size_t i = 0; i < m_puts.size(); ++i)
            rows << QStringLiteral("(?, ?, ?)");
        QSqlQuery q =
            prepared(m_db, QStringLiteral("INSERT INTO AuditRows (TableName, Bucket, Hashes) VALUES %1 "
                                          "ON CONFLICT (TableName, Bucket) DO UPDATE SET Hashes = "
                                          "excluded.Hashes")
                               .arg(rows.join(u',')));
        // Runs on across the lines: line i has its values at 3i, 3i + 1 and 3i + 2.
        int at = 0;
        for (const Pending &p : m_puts) {
            q.bindValue(at++, p.table);
            q.bindValue(at++, p.bucket);
            q.bindValue(at++, p.hashes);
        }
        exec(m_db, q);
        m_puts.clear();
    }
    void flushDrops()
    {
        for (const Pending &p : m_drops) {
            QSqlQuery q =
                prepared(m_db, QStringLiteral("DELETE FROM AuditRows WHERE TableName = ? AND Bucket = ?"));
            q.bindValue(0, p.table);
            q.bindValue(1, p.bucket);
            exec(m_db, q);
        }
        m_drops.clear();
    }

    Database &m_db;
    std::vector<Pending> m_puts, m_drops;
};

// Tables with this ending are left out of the row states. Marking, flushing and the list of
// covered tables all ask here, so that no side expects hashes the other does not keep.
bool isCounter(const QString &table)
{
    return table.endsWith(QLatin1String("Ctl"));
}

} // namespace

// A table without a primary key is left out because its rows have no text to be kept under.
// rebuild() and verifyRowStates() both walk this list.
std::vector<const TableLayout *> AuditRows::coveredTables()
{
    std::vector<const TableLayout *> out;
    for (const auto &tables : {companyTables(), korTables()})
        for (const TableLayout &t : tables)
            if (t.primaryIndex() && !isCounter(t.name)) out.push_back(&t);
    return out;
}

void AuditRows::createTables(Database &db)
{
    const bool sqlite = db.backend() == Backend::SQLite;
    // SQLite's INTEGER already holds 64 bits; the server needs BIGINT for the same range.
    const QString big = sqlite ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT");
    for (const QString &sql :
         {QStringLiteral("CREATE TABLE IF NOT EXISTS AuditRows (TableName TEXT NOT NULL, Bucket %1 NOT NULL, "
                         "Hashes TEXT NOT NULL, PRIMARY KEY (TableName, Bucket))")
              .arg(big),
          QStringLiteral(
              "CREATE TABLE IF NOT EXISTS AuditState (TableName TEXT NOT NULL PRIMARY KEY, RowCount %1 "
              "NOT NULL, Digest TEXT NOT NULL, Seq %1 NOT NULL, Mac TEXT NOT NULL)")
              .arg(big)}) {
        run(db, sql);
    }
    // kept() remembers its first answer, which may date from before the tables were there.
    db.audit().rows().createdTables();
}

// Asks the database once and remembers the answer, whether yes or no, so a commit does not pay for
// the question each time.
bool AuditRows::kept()
{
    if (!m_kept) m_kept = m_db.tableExists(stateTable());
    return *m_kept;
}

// Notes only the key; flush() reads the row itself later, and finds it gone if it was deleted. The
// key is the one the record holds now, so a change of the key needs a call for the old record and
// one for the new.
void AuditRows::touched(const Record &r)
{
    const TableLayout &t = r.table();
    const IndexDef *pk = t.primaryIndex();
    if (!pk || isCounter(t.name)) return;
    std::vector<QVariant> key;
    for (const QString &f : pk->fields)
        key.push_back(r.value(f));
    Marks &marks = m_marks[t.name];
    QString text = keyOf(t, key);
    marks.returned.erase(text); // changed again since: read as the commit leaves it
    marks.keys.emplace(std::move(text), integral(leading(t)) ? key.front().toLongLong() : 0);
}

// The query must select all the table's fields in layout order, as selectList() does.
AuditRows::Row AuditRows::rowOf(const TableLayout &t, const QSqlQuery &q)
{
    return readRow(t, q, keyPositions(t));
}

// Takes a row whose final values the caller already has, which spares flush() reading it back.
void AuditRows::returned(const TableLayout &t, Row row)
{
    if (!t.primaryIndex() || isCounter(t.name)) return;
    Marks &marks = m_marks[t.name];
    // The later call wins: touched() and returned() each remove the other's mark, so a key stands
    // in only one of the two.
    marks.keys.erase(row.key);
    // Copied first, because the row, key included, is moved away in the next statement.
    QString key = row.key;
    marks.returned.insert_or_assign(std::move(key), std::move(row));
}

// Marks the rows whose leading number lies above `last` as new. Of several calls the lowest
// counts: 100 and then 80 leaves 80, and flush() reads everything above it. The leading key must
// be a number.
void AuditRows::appendedAfter(const TableLayout &t, qint64 last)
{
    std::optional<qint64> &after = m_marks[t.name].after;
    after = after ? std::min(*after, last) : last;
}

// `values` is the stored form of the fields after the key; flush() puts the key in front. This
// fits a table whose primary key is one numbered field standing first in the layout.
void AuditRows::appendedRow(const TableLayout &t, qint64 key, QByteArray values)
{
    m_marks[t.name].given.emplace_back(key, std::move(values));
}

// Takes hashes the writer has already worked out. They hold only under the secret they were made
// with, so that is kept beside them for flush() to compare with the key of the commit.
void AuditRows::appendedHashes(const TableLayout &t, std::vector<std::pair<qint64, quint64>> hashes,
                               const QByteArray &secret)
{
    // Leaves before m_marks is touched, so an empty batch does not mark the table as changed.
    if (hashes.empty()) return;
    Marks &marks = m_marks[t.name];
    marks.hashedWith = secret;
    if (marks.hashed.empty())
        marks.hashed = std::move(hashes);
    else
        marks.hashed.insert(marks.hashed.end(), hashes.begin(), hashes.end());
}

// Appends the bytes a value will have when read back, so a row can be hashed without reading it.
// False means that form cannot be foretold; nothing is then added for this field, but fields
// appended earlier remain in `out`.
bool AuditRows::appendStoredForm(bool sqlite, const FieldDef &f, const QVariant &stored, QByteArray &out)
{
    // The same forms scan() and readRow() give what they read; a value of
    // any other type could come back converted by the engine.
    const int type = stored.isNull() ? QMetaType::UnknownType : stored.typeId();
    const bool whole = type == QMetaType::Int || type == QMetaType::LongLong;
    if (type == QMetaType::UnknownType) {
        out += '\x02';
    } else if (f.type == FieldType::String || f.type == FieldType::Memo) {
        if (type != QMetaType::QString) return false;
        out += stored.toString().toUtf8();
    } else if (integral(f) || f.type == FieldType::Currency) {
        // Currency is expected as a whole number too; a value that arrives as a double or text is
        // refused.
        if (!whole) return false;
        out += QByteArray::number(stored.toLongLong());
    } else if (f.type == FieldType::Boolean) {
        // SQLite keeps 0 and 1; the server's true and false read as words.
        if (sqlite && whole)
            out += QByteArray::number(stored.toLongLong());
        else if (type == QMetaType::Bool)
            out += sqlite ? QByteArray(stored.toBool() ? "1" : "0")
                          : QByteArray(stored.toBool() ? "true" : "false");
        else
            return false;
    } else if (f.type == FieldType::Date) {
        if (sqlite && type == QMetaType::QString) {
            out += stored.toString().toUtf8();
        } else {
            const QDate d = stored.toDate();
            // SQLite dates must come as text. The server's are taken as dates with a four-digit
            // year, which have one plain ISO spelling.
            if (sqlite || type != QMetaType::QDate || d.year() < 1000 || d.year() > 9999) return false;
            out += d.toString(Qt::ISODate).toLatin1();
        }
    } else {
        return false;
    }
    out += '\x1f';
    return true;
}

// For a table changed without row marks: flush() still moves its state up to the new entry.
// Otherwise verifyRowStates() would find the state older than the entry that names the table.
void AuditRows::named(const QString &table)
{
    if (!table.isEmpty()) m_named.insert(table);
}

void AuditRows::clear()
{
    m_marks.clear();
    m_named.clear();
}

// Brings buckets and states in line with the changes marked since the last call, and stamps each
// table with entry `seq`. It reads rows back, so the changes must already be written. The kinds of
// marks are laid over one another in `now`, and the later ones overwrite the earlier.
void AuditRows::flush(qint64 seq, const AuditKey *key)
{
    if (m_marks.empty() && m_named.empty()) return;
    // A company without row states has nowhere to write; the marks are dropped so they do not pile
    // up over the session.
    if (!kept()) {
        clear();
        return;
    }
    BucketWriter buckets(m_db);
    std::set<QString> tables = m_named;
    for (const auto &[name, marks] : m_marks)
        tables.insert(name);
    for (const QString &name : tables) {
        const TableLayout *t = findTable(name);
        // A name may come from a statement and be no table of the layouts, so unknown ones are
        // passed over.
        if (!t || !t->primaryIndex() || isCounter(t->name)) continue;
        State state = readState(m_db, t->name).value_or(State{});
        const auto found = m_marks.find(t->name);
        if (found != m_marks.end()) {
            const Marks &marks = found->second;
            // The rows as the transaction leaves them: bucket -> key -> hash
            // (none for a row that is gone).
            std::map<qint64, std::map<QString, std::optional<quint64>>> now;
            RowHasher rowHash(key);
            // Rows the writer gave first: a row also touched later is read.
            if (!marks.given.empty()) {
                const QString name = t->primaryIndex()->fields.front() + u'=';
                Row row;
                for (const auto &[id, values] : marks.given) {
                    row.key = name + QString::number(id);
                    row.lead = id;
                    // Puts together what scan() would give for this row, with the key as the first
                    // value.
                    row.values = QByteArray::number(id) + '\x1f' + values;
                    now[bucketOf(id)][row.key] = rowHash(t->name, row);
                }
            }
            if (!marks.hashed.empty()) {
                const QString name = t->primaryIndex()->fields.front() + u'=';
                // No key counts as an empty secret, so hashes made without a key still fit a
                // commit without one.
                if (marks.hashedWith == (key ? key->secret : QByteArray())) {
                    for (const auto &[id, h] : marks.hashed)
                        now[bucketOf(id)][name + QString::number(id)] = h;
                } else {
                    // Hashed under another key than the commit's: read back.
                    qint64 first = marks.hashed.front().first;
                    for (const auto &[id, h] : marks.hashed)
                        first = std::min(first, id);
                    // Hashes starting at row 501 set the mark to 500, unless it is lower already,
                    // and the rows above are read below. `marks` refers to this same object, so
                    // the new mark is seen there.
                    found->second.after = std::min(marks.after.value_or(first - 1), first - 1);
                }
            }
            for (const auto &[k, row] : marks.returned)
                now[bucketOf(row.lead)][k] = rowHash(t->name, row);
            // Each touched key starts out as gone, and the reads below fill in the hash of those
            // that still exist. One left empty is a deleted row.
            for (const auto &[k, lead] : marks.keys)
                now[bucketOf(lead)][k] = std::nullopt;
            const QString base =
                QStringLiteral("SELECT %1 FROM %2").arg(selectList(m_db, *t), m_db.dialect().table(*t));
            // With `all` false the statement may bring rows nobody touched, from the gaps in a
            // range or from a whole table, and those are skipped.
            auto take = [&](const QString &sql, const std::vector<qint64> &binds, bool all) {
                scan(m_db, *t, sql, binds, [&](const Row &row) {
                    if (!all && !marks.keys.count(row.key)) return;
                    now[bucketOf(row.lead)][row.key] = rowHash(t->name, row);
                });
            };
            const QString lead = m_db.dialect().column(leading(*t));
            if (marks.after) take(base + QStringLiteral(" WHERE %1 > ?").arg(lead), {*marks.after}, true);
            if (!marks.keys.empty()) {
                if (integral(leading(*t))) {
                    // Runs of neighbouring keys are read as ranges: a posting
                    // run marks thousands of JVs in a row.
                    std::vector<qint64> leads;
                    for (const auto &[k, v] : marks.keys)
                        leads.push_back(v);
                    std::sort(leads.begin(), leads.end());
                    const QString range = base + QStringLiteral(" WHERE %1 >= ? AND %1 <= ?").arg(lead);
                    for (size_t i = 0; i < leads.size();) {
                        size_t j = i;
                        // Leads 10, 12, 70 and 200 give the ranges 10 to 70 and 200 to 200. Rows
                        // sharing a lead, as with a key of several fields, differ by 0 and stay in
                        // one range.
                        while (j + 1 < leads.size() && leads[j + 1] - leads[j] <= 64)
                            ++j;
                        take(range, {leads[i], leads[j]}, false);
                        i = j + 1;
                    }
                } else {
                    // Keys that are not numbers form no ranges, so the whole table is read and the
                    // touched rows picked out.
                    take(base, {}, false);
                }
            }
            // The kept buckets are read a run of neighbours at a time and
            // written a few hundred to a statement: on a server each
            // statement is a round trip, and a posting run touches
            // thousands of buckets.
            std::vector<qint64> wanted;
            for (const auto &[bucket, rows] : now)
                wanted.push_back(bucket);
            const std::map<qint64, QString> keptBuckets = readBuckets(m_db, t->name, wanted);
            for (const auto &[bucket, rows] : now) {
                // Changed as a map: a bucket of a table without a numbered
                // key holds all its rows.
                const auto kept = keptBuckets.find(bucket);
                // With nothing kept there are no old hashes to take out of the sum; the rows are
                // only added.
                if (kept == keptBuckets.end()) {
                    // A bucket new to the table (a posting run's history).
                    for (const auto &[k, h] : rows)
                        if (h) {
                            state.digest += *h;
                            ++state.rows;
                        }
                    buckets.writeNew(t->name, bucket, rows);
                    continue;
                }
                std::map<QString, QString> hashes;
                {
                    const QJsonObject held = parseBucket(kept->second);
                    for (auto it = held.begin(); it != held.end(); ++it)
                        hashes.emplace_hint(hashes.end(), it.key(), it.value().toString());
                }
                for (const auto &[k, h] : rows) {
                    // The old hash leaves the sum before the new one enters: with a digest of 900,
                    // a row going from 100 to 250 gives 1050 and the same count. A new row only
                    // adds, a deleted one only subtracts. Unsigned arithmetic wraps, so
                    // subtracting undoes the earlier adding exactly, even past 2^64.
                    if (const auto old = hashes.find(k); old != hashes.end()) {
                        state.digest -= unhex(old->second);
                        --state.rows;
                        // Needed before the emplace() below, which would leave an existing entry
                        // as it was.
                        hashes.erase(old);
                    }
                    if (h) {
                        state.digest += *h;
                        ++state.rows;
                        hashes.emplace(k, hex(*h));
                    }
                }
                buckets.write(t->name, bucket, hashes);
            }
            buckets.flush();
        }
        // Moved up even when no row was marked, for the tables that were only named.
        state.seq = seq;
        writeState(m_db, t->name, state, key);
    }
    clear();
}

// Drops all kept hashes and states and takes the rows as they now stand as the new basis. Hashes
// and MACs depend on the key, so those made under another key would not verify; this makes them
// all under the one given.
void AuditRows::rebuild(qint64 seq, const AuditKey *key)
{
    for (const QString &table : {rowsTable(), stateTable()}) {
        run(m_db, QStringLiteral("DELETE FROM ") + table);
    }
    BucketWriter buckets(m_db);
    for (const TableLayout *t : coveredTables()) {
        State state;
        state.seq = seq;
        // A table the company lacks still gets its state line, with zero rows.
        if (m_db.tableExists(t->name)) {
            RowHasher rowHash(key);
            // Written once the rows are read: the server carries one
            // streaming result at a time.
            std::map<qint64, QJsonObject> hashes;
            scan(m_db, *t,
                 QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                     .arg(selectList(m_db, *t), m_db.dialect().table(*t), orderList(m_db, *t)),
                 {}, [&](const Row &row) {
                     const quint64 h = rowHash(t->name, row);
                     hashes[bucketOf(row.lead)].insert(row.key, hex(h));
                     state.digest += h;
                     ++state.rows;
                 });
            for (const auto &[bucket, held] : hashes)
                buckets.write(t->name, bucket, held);
        }
        writeState(m_db, t->name, state, key);
    }
    buckets.flush();
    // The rows just read already include the marked changes, so the marks have nothing more to
    // tell.
    m_marks.clear();
}

// Gives the first problem found, or nothing when all agrees or no states are kept. `lastEntry`
// holds, per table, the number of the last entry that changed it. For each table the seal is
// checked first, then its age, then the rows, and last the totals.
std::optional<RowStateProblem> verifyRowStates(Database &db, const AuditKey *key,
                                               const std::map<QString, qint64> &lastEntry)
{
    if (!db.tableExists(AuditRows::stateTable())) return std::nullopt;
    for (const TableLayout *t : AuditRows::coveredTables()) {
        QString mac;
        const std::optional<State> sealed = readState(db, t->name, &mac);
        // A table without a state line counts as holding no rows, so any row found in it is
        // reported as added.
        const State state = sealed.value_or(State{});
        const auto last = lastEntry.find(t->name);
        const qint64 lastSeq = last != lastEntry.end() ? last->second : 0;
        // Pinned to the later of the two entries, the state's and the table's last one.
        auto problem = [&](const QString &text) {
            return RowStateProblem{std::max(state.seq, lastSeq), text};
        };
        if (sealed && mac != stateMac(key, t->name, state))
            return problem(
                QStringLiteral("the row state of table %1 was changed outside the program").arg(t->name));
        // A state at entry 40 when entry 42 changed the table does not include that change, even
        // though its own MAC fits.
        if (state.seq < lastSeq)
            return problem(
                QStringLiteral("the row state of table %1 is older than entry %2, which changed it")
                    .arg(t->name)
                    .arg(lastSeq));
        if (!db.tableExists(t->name)) {
            // A missing table is a problem only if its state counts rows.
            if (state.rows > 0) return problem(QStringLiteral("table %1 is missing").arg(t->name));
            continue;
        }
        RowHasher rowHash(key);
        // The kept hashes are read whole first: the rows then stream.
        const std::vector<QSqlRecord> kept = db.query(
            QStringLiteral("SELECT Bucket, Hashes FROM AuditRows WHERE TableName = :t ORDER BY Bucket"),
            {{QStringLiteral("t"), t->name}});
        // Both read in bucket order; a bucket's rows are held against its hashes.
        std::optional<qint64> bucket;
        // The kept hashes of the current bucket that no row has claimed yet. Each row read takes
        // its own out, so what is left when the bucket closes are rows that were removed.
        QJsonObject expected;
        // Adds up the kept hashes, not those of the rows read, to hold them against the sealed
        // state at the end.
        State seen;
        std::optional<RowStateProblem> found;
        auto changed = [&](const QString &rowKey, const QString &what) {
            // Only the first difference is kept. The scan still runs to its end, since a callback
            // cannot stop it.
            if (!found)
                found = problem(
                    QStringLiteral("table %1, row %2: %3 outside the program").arg(t->name, rowKey, what));
        };
        auto closeBucket = [&] {
            for (auto it = expected.begin(); it != expected.end(); ++it)
                changed(it.key(), QStringLiteral("removed"));
            expected = {};
        };
        size_t at = 0;
        // Must be called with rising bucket numbers, as `at` only moves forward. When nothing is
        // kept for `b`, `expected` stays empty and the bucket's rows all count as added.
        auto loadBucket = [&](qint64 b) {
            // Buckets kept before this one whose rows are all gone.
            while (at < kept.size() && kept[at].value(0).toLongLong() < b) {
                const QJsonObject gone = parseBucket(kept[at].value(1).toString());
                for (auto it = gone.begin(); it != gone.end(); ++it) {
                    seen.digest += unhex(it.value().toString());
                    ++seen.rows;
                    changed(it.key(), QStringLiteral("removed"));
                }
                ++at;
            }
            if (at < kept.size() && kept[at].value(0).toLongLong() == b) {
                expected = parseBucket(kept[at].value(1).toString());
                for (auto it = expected.begin(); it != expected.end(); ++it) {
                    seen.digest += unhex(it.value().toString());
                    ++seen.rows;
                }
                ++at;
            }
        };
        AuditRows::scan(db, *t,
                        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                            .arg(selectList(db, *t), db.dialect().table(*t), orderList(db, *t)),
                        {}, [&](const Row &row) {
                            const qint64 b = bucketOf(row.lead);
                            // Before the first row `bucket` is empty and equals no number, so the
                            // first row loads its bucket too.
                            if (bucket != b) {
                                closeBucket();
                                bucket = b;
                                loadBucket(b);
                            }
                            const QJsonValue h = expected.value(row.key);
                            if (!h.isString())
                                changed(row.key, QStringLiteral("added"));
                            else if (unhex(h.toString()) != rowHash(t->name, row))
                                changed(row.key, QStringLiteral("changed"));
                            expected.remove(row.key);
                        });
        closeBucket();
        // Walks over the buckets kept beyond the last row, or all of them when the table is empty.
        // No row's bucket reaches this number, as bucketOf() divides the key by 64.
        loadBucket(std::numeric_limits<qint64>::max());
        if (found) return found;
        // Rows that match their kept hashes are not enough: a hash altered together with its row
        // shows only here, where the sum no longer meets the sealed one.
        if (seen.rows != state.rows || seen.digest != state.digest)
            return problem(
                QStringLiteral("the row hashes of table %1 do not add up to its sealed state").arg(t->name));
    }
    return std::nullopt;
}

} // namespace kor
