// The state the program left each row of the books in, so that an edit
// made behind its back (by an SQL shell on the data file or the server)
// shows. Every row of a covered table has a hash over its stored values,
// keyed like the trail, kept in AuditRows in buckets of neighbouring keys;
// AuditState holds each table's row count, the sum of its row hashes and
// the trail entry that last changed it, sealed with the key. Both are
// written in the transaction of the change, after its trail entry.
#pragma once

#include "database/TableLayout.h"
#include "database/audit/AuditAnchor.h"

#include <QCryptographicHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class QSqlQuery;

namespace kor {

class Database;
class Record;

class AuditRows
{
public:
    static QString rowsTable() { return QStringLiteral("AuditRows"); }
    static QString stateTable() { return QStringLiteral("AuditState"); }
    static QStringList rowsColumns()
    {
        return {QStringLiteral("TableName"), QStringLiteral("Bucket"), QStringLiteral("Hashes")};
    }
    static QStringList stateColumns()
    {
        return {QStringLiteral("TableName"), QStringLiteral("RowCount"), QStringLiteral("Digest"),
                QStringLiteral("Seq"), QStringLiteral("Mac")};
    }
    static void createTables(Database &db);
    // The tables whose rows are followed: every table of the books with a
    // primary key but the number counters, whose numbers show in the rows
    // that use them.
    static std::vector<const TableLayout *> coveredTables();

    explicit AuditRows(Database &db) : m_db(db) {}

    // Whether this company keeps row states (it does once it was opened
    // for writing by a program that keeps them).
    bool kept();
    void createdTables() { m_kept = true; }

    // The row with this record's key was written or removed; its state is
    // read again as the transaction commits.
    void touched(const Record &keyOrRow);
    // The rows of `t` added after its autoinc key `last`.
    void appendedAfter(const TableLayout &t, qint64 last);
    // A row of `t` added in this transaction with autoinc key `key`, which
    // leads the layout, and no savepoint that could still be rolled back:
    // `values` are its other fields in the form a read gives them
    // (appendStoredForm). It is hashed from them as the transaction
    // commits instead of being read back; a later change of the row in the
    // same transaction marks it touched, and the read then wins.
    void appendedRow(const TableLayout &t, qint64 key, QByteArray values);
    // The same with the rows already hashed (AuditRowHasher) under the
    // company key whose secret is `secret` (empty: none); rows hashed under
    // another key than the commit's are read back instead.
    void appendedHashes(const TableLayout &t, std::vector<std::pair<qint64, quint64>> hashes,
                        const QByteArray &secret);
    // Appends the form a read of the row gives the stored value `stored` of
    // `f` (as the bulk insert writes it); false when that form cannot be
    // told without reading the value back.
    static bool appendStoredForm(bool sqlite, const FieldDef &f, const QVariant &stored, QByteArray &out);
    // An entry of this transaction names the table.
    void named(const QString &table);
    void clear();
    bool pending() const { return !m_marks.empty() || !m_named.empty(); }
    // Brings the kept states of every touched row and named table up to
    // what the transaction leaves, under entry `seq`.
    void flush(qint64 seq, const AuditKey *key);
    // Hashes every row of every covered table afresh under entry `seq`:
    // the states an existing company's rows start from.
    void rebuild(qint64 seq, const AuditKey *key);

    // Statements run as the books' own are, failing as they do.
    static QSqlQuery prepared(Database &db, const QString &sql);
    static void exec(Database &db, QSqlQuery &q);
    static void run(Database &db, const QString &sql);
    // A row as the states read it: its key text, its key's leading number
    // and its stored values.
    struct Row
    {
        QString key;
        qint64 lead = 0;
        QByteArray values;
    };
    // A row of `t` as a changing statement returned it, in the outermost
    // transaction: kept as its state unless the row is touched again.
    void returned(const TableLayout &t, Row row);
    // The row `q` stands on, over `t`'s columns in layout order.
    static Row rowOf(const TableLayout &t, const QSqlQuery &q);
    static void scan(Database &db, const TableLayout &t, const QString &sql, const std::vector<qint64> &binds,
                     const std::function<void(const Row &)> &row);

private:
    struct Marks
    {
        std::map<QString, qint64> keys; // key text -> leading key value
        std::optional<qint64> after;
        std::vector<std::pair<qint64, QByteArray>> given; // appendedRow's
        std::map<QString, Row> returned;                  // by key text
        std::vector<std::pair<qint64, quint64>> hashed;   // appendedHashes'
        QByteArray hashedWith;
    };
    Database &m_db;
    std::optional<bool> m_kept;
    std::map<QString, Marks> m_marks;
    std::set<QString> m_named;
};

// The hash of one row: keyed when the company has its key, as BLAKE2b over
// the key and the row (no length extension, and cut to 64 bits). One hasher
// serves a whole pass over the rows: posting hashes every row it writes.
class AuditRowHasher
{
public:
    explicit AuditRowHasher(const AuditKey *key);
    quint64 operator()(const QString &table, const AuditRows::Row &row);

private:
    QCryptographicHash m_hash;
    QByteArray m_secret;
};

// What verify finds when the rows differ from what the trail left them in.
struct RowStateProblem
{
    qint64 seq = 0; // the entry that last changed the table
    QString text;
};

// Holds every covered table's rows against their kept states, and the
// states against the entries that last named each table. `lastEntry` gives
// the newest entry naming each table.
std::optional<RowStateProblem> verifyRowStates(Database &db, const AuditKey *key,
                                               const std::map<QString, qint64> &lastEntry);

} // namespace kor
