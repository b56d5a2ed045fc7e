// The company's audit trail: one entry for every change to the books,
// written in the same transaction as the change, each entry chained to the
// one before by a SHA-256 hash so that an edited, removed or reordered entry
// shows. Entries are only ever appended; nothing here rewrites or deletes one.
#pragma once

#include "database/audit/AuditAnchor.h"
#include "database/audit/AuditRows.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <optional>

namespace kor {

class Database;
class Record;

// One entry as stored.
struct AuditEntry
{
    qint64 seq = 0;
    QString at; // UTC, "YYYY-MM-DDTHH:MM:SSZ"
    QString user;
    QString program;
    QString operation;
    QString table;
    QString key;
    QString details; // compact JSON
    QString hash;    // hex SHA-256 over the content and the previous hash
};

// The hash an entry must carry after the entry whose hash is `previous`:
// a plain SHA-256 over its content, or, once the company has a key and the
// entry is one the key seals, an HMAC-SHA-256 under that key, which nobody
// without the key can recompute.
QString auditHash(const AuditEntry &entry, const QString &previous, const AuditKey *key = nullptr);

class AuditLog
{
public:
    static QString tableName() { return QStringLiteral("AuditLog"); }
    // Its columns, in their stored order.
    static QStringList columns()
    {
        return {QStringLiteral("Seq"),       QStringLiteral("At"),        QStringLiteral("UserName"),
                QStringLiteral("Program"),   QStringLiteral("Operation"), QStringLiteral("TableName"),
                QStringLiteral("RecordKey"), QStringLiteral("Details"),   QStringLiteral("Hash")};
    }

    explicit AuditLog(Database &db);

    // Creates the table when the company lacks it (a company made before the
    // trail existed gains it when opened); the caller's transaction holds it.
    static void createTable(Database &db);

    // Whose changes these are: the logged-in user, else the system user.
    void setUser(const QString &user) { m_user = user; }
    const QString &user() const { return m_user; }
    static QString systemUser();

    // Single record changes, logged at once unless an operation is open.
    void recordInserted(const Record &stored);
    void recordUpdated(const Record &before, const Record &after);
    void recordRemoved(const Record &before);
    // Changes the record layer cannot see field by field: a data-changing
    // statement or appended rows.
    // `target` is what changedTable() found in the statement.
    void rowsChanged(const QString &target, const QString &sql, qint64 rows);
    void rowsAppended(const QString &table, qint64 rows);
    // The table a data-changing statement written by the program works on;
    // empty for one that only reads (or for the trail itself).
    static QString changedTable(const QString &sql);

    // --- named operations (see AuditScope) -----------------------------------
    void openOperation(const QString &operation, const QString &table, const QString &key);
    void closeOperation();
    bool operationOpen() const { return m_depth > 0; }
    // Explicit facts of the operation (counts, key ranges), kept until the
    // entry is written.
    void note(const QString &name, const QJsonValue &value);
    // Widens a named key range of the operation to take in `value`.
    void noteRange(const QString &name, qint64 value);

    // Called by the database just before the outermost commit: writes the
    // open operation's entry when it changed anything since the last one.
    void beforeCommit();
    // Called after the outermost rollback: what was pending never happened.
    void afterRollback();
    // Called after the outermost commit: the head reached is kept beside
    // the company.
    void afterCommit();

    // Where the key and the kept heads live.
    AuditKeeper &keeper() { return m_keeper; }
    // A company opened for writing gains its key (and the head its trail
    // already has is kept) when it has none. When the trail's table was
    // just made on a company that never had one, a first entry counts the
    // records the books already hold.
    void seal();
    void startTrail();
    // A company whose trail predates the row states gains them, from an
    // entry that records the rows as they stand.
    void keepRowStates();
    // The states of the rows this session changes.
    AuditRows &rows() { return m_rows; }

    // Appends one entry now, inside the caller's transaction.
    void append(const QString &operation, const QString &table, const QString &key,
                const QJsonObject &details);

private:
    struct Counts
    {
        qint64 added = 0, changed = 0, deleted = 0;
    };
    void count(const QString &table, Counts delta);
    QJsonObject pendingDetails() const;
    void clearPending();
    void rekeyRows();

    Database &m_db;
    QString m_user;
    QString m_program;
    int m_depth = 0;
    QString m_operation, m_table, m_key;
    std::map<QString, Counts> m_counts;
    QJsonObject m_notes;
    std::map<QString, std::pair<qint64, qint64>> m_ranges;
    bool m_pending = false;
    int m_parts = 0;
    AuditKeeper m_keeper;
    AuditRows m_rows;
    // Entries were appended in the open transaction.
    bool m_wrote = false;
    std::optional<AuditHead> m_reached;
};

// Names the operation that the changes made while it is open belong to, and
// gathers them into ONE entry per committed transaction (a posting run, an
// import, a JV saved with its lines). Opened inside another operation it
// adds to the outer one.
class AuditScope
{
public:
    AuditScope(Database &db, const QString &operation, const QString &table = {}, const QString &key = {});
    ~AuditScope();
    AuditScope(const AuditScope &) = delete;
    AuditScope &operator=(const AuditScope &) = delete;

    void note(const QString &name, const QJsonValue &value);
    void noteRange(const QString &name, qint64 value);

private:
    AuditLog &m_log;
};

} // namespace kor
