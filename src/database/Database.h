// The open company's database: one session over SQLite (a company folder)
// or PostgreSQL (a database on a server), with the storage rules every
// window relies on: required fields, strings cut to their length, unique
// indexes where empty equals empty, index orders, record and table locks,
// changed-record detection and write transactions.
#pragma once

#include "database/DbError.h"
#include "database/Record.h"
#include "database/SqlDialect.h"
#include "database/locks/LockManager.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kor {

class AuditLog;
struct CutShortFile;

// Which rows of one table to read, and in which order.
struct Selection
{
    QString table;
    // The order: an index name; empty means the primary index (or the
    // insertion order of a table without one).
    QString index;
    bool reverse = false;
    // A key range over the leading fields of the index, both ends included.
    std::vector<QVariant> rangeFrom;
    std::vector<QVariant> rangeTo;
    // A filter: an SQL condition written by the program, over the table's
    // field names, with named parameters (":name"). Never user text.
    QString filter;
    QVariantMap filterParams;
    // Keyset position: only rows after this one in the chosen order.
    std::optional<Record> after;
    int limit = -1;
    // Rows skipped before the first one returned (after `after`, if set).
    int offset = 0;
};

// How locate compares text.
enum class Match
{
    Exact,
    IgnoreCase
};

class Database
{
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // The company data file in a folder; its presence marks a company folder.
    static QString dataFileName() { return QStringLiteral("company.DAT"); }
    static bool folderHoldsCompany(const QString &folder);

    // Opens the company in a folder (shared with other users). A data file
    // cut short is refused as damaged and left as it is, unless it is opened
    // to be repaired: then it gets its length back, the lost pages reading as
    // damaged ones, so that Pack/Repair keeps what the pages it held hold.
    enum class Opening
    {
        ForUse,
        ForRepair
    };
    static std::unique_ptr<Database> openFolder(const QString &folder, Opening opening = Opening::ForUse);
    // Creates a new company in a folder (created with its parents when
    // missing) with every table, all at once: a failure leaves no data file.
    // Refused when the folder already holds a company. `fill`, when given,
    // writes the first data (the sample) before the file is put in place,
    // so a company without it never appears either.
    static std::unique_ptr<Database> createFolder(const QString &folder,
                                                  const std::function<void(Database &)> &fill = {});

    // Server mode. Connection settings beyond the host come from libpq's
    // environment, service file and password file.
    static std::unique_ptr<Database> openServer(const ServerLocation &location);
    // Creates every table in a server database, creating the database
    // first when the server does not have it. Refused when it holds a company.
    static std::unique_ptr<Database> createServer(const ServerLocation &location);
    // Whether the server knows a database of this name, ignoring case.
    static bool serverDatabaseExists(const QString &host, const QString &name);
    // Removes a server database (tests and tools; never called by the windows).
    static void dropServerDatabase(const QString &host, const QString &name);

    Backend backend() const { return m_dialect.backend(); }
    const SqlDialect &dialect() const { return m_dialect; }
    // The folder (local mode) or the database name (server mode).
    const QString &location() const { return m_location; }
    LockManager &locks() { return *m_locks; }
    // The owner used by operations that do not name one (the command line).
    LockOwnerId sessionOwner() const { return m_sessionOwner; }
    // The company's audit trail: every record operation, statement and bulk
    // insert below writes its entry inside its own transaction.
    AuditLog &audit() { return *m_audit; }
    // A warning to show when this company's folder cannot keep users apart.
    const QString &sharingWarning() const { return m_sharingWarning; }

    // --- tables ----------------------------------------------------------
    static const TableLayout &layout(QStringView table); // throws for an unknown name
    bool tableExists(QStringView table);
    // What the engine's own check finds wrong in the file: SQLite's quick
    // check (structure only) or, when `full`, its integrity check (indexes
    // against rows as well); at most `limit` lines. PostgreSQL keeps its
    // pages checked itself: nothing to report there.
    QStringList integrityProblems(bool full, int limit = 20);
    // Indexes of an older company that still ignore case for A-Z only (and
    // the names that kept the opening from rebuilding them), for the check.
    QStringList caseFoldingProblems();
    qint64 recordCount(QStringView table, const QString &filter = {}, const QVariantMap &params = {});
    // Creates every company table in one transaction, in creation order.
    void createCompanyTables();

    // --- reading -----------------------------------------------------------
    std::vector<Record> select(const Selection &selection);
    // The fields that place a record in a selection's order (the index's,
    // then the primary key's): what Selection::after is compared on.
    static QStringList orderFields(const Selection &selection);
    // Calls `row` for each selected record, reading in pages of `pageSize`
    // so memory stays flat; `row` returns false to stop.
    void forEach(Selection selection, const std::function<bool(const Record &)> &row, int pageSize = 500);
    std::optional<Record> first(Selection selection);
    // The record whose primary key has these values.
    std::optional<Record> findByKey(QStringView table, const std::vector<QVariant> &key);
    // The first record (in primary order) whose fields equal the values; an
    // empty value matches an empty field.
    std::optional<Record> locate(QStringView table, const QStringList &fields,
                                 const std::vector<QVariant> &values, Match match = Match::Exact,
                                 const QString &index = {});
    // One field of the record found by `locate`; a null QVariant when none.
    QVariant lookup(QStringView table, const QStringList &keyFields, const std::vector<QVariant> &keyValues,
                    QStringView resultField);

    // --- writing -----------------------------------------------------------
    // Each store runs in its own transaction unless one is open. Inserting
    // returns the record as stored (autoinc field filled in).
    Record insert(const Record &record, LockOwnerId owner = 0);
    // Stores `changed` over `original`; refused as RecordChanged when the
    // stored record no longer equals `original` (someone else changed it).
    void update(const Record &original, const Record &changed, LockOwnerId owner = 0);
    void remove(const Record &record, LockOwnerId owner = 0);

    // --- editing under a record lock ---------------------------------------
    // Locks the record (retrying about 1.5 s), then re-reads it: RecordLocked
    // when another user holds it, RecordChanged when it differs from `shown`
    // or is gone. Returns the current record; unlock with endEdit.
    Record beginEdit(const Record &shown, LockOwnerId owner);
    void endEdit(const Record &record, LockOwnerId owner);
    // Whole-table write locks for posting, unposting and year-end.
    void lockTable(QStringView table, LockOwnerId owner, RetryPolicy retry = RetryPolicy::standard());
    void unlockTable(QStringView table, LockOwnerId owner);

    // Gives a lock back when it goes out of scope, however the scope is
    // left, or earlier at release(). Made by the calls below right after the
    // lock was had; an empty guard gives nothing back.
    class LockGuard
    {
    public:
        LockGuard() = default;
        explicit LockGuard(std::function<void()> giveBack) : m_giveBack(std::move(giveBack)) {}
        LockGuard(LockGuard &&other) noexcept : m_giveBack(std::exchange(other.m_giveBack, {})) {}
        LockGuard &operator=(LockGuard &&other) noexcept
        {
            release();
            m_giveBack = std::exchange(other.m_giveBack, {});
            return *this;
        }
        // Giving back can fail only with the connection lost, and the
        // server then ends the session's locks itself; a destructor must
        // not throw.
        ~LockGuard()
        {
            try {
                release();
            } catch (const DbError &) {
            }
        }
        void release()
        {
            if (auto giveBack = std::exchange(m_giveBack, {})) giveBack();
        }

    private:
        std::function<void()> m_giveBack;
    };
    // unlockTable(table, owner) at the end of the scope.
    [[nodiscard]] LockGuard unlockTableOnExit(QStringView table, LockOwnerId owner);
    // endEdit(record, owner); `record` must outlive the guard.
    [[nodiscard]] LockGuard endEditOnExit(const Record &record, LockOwnerId owner);
    // Every lock `owner` holds, and the owner itself.
    [[nodiscard]] LockGuard releaseOwnerOnExit(LockOwnerId owner);
    // A table's store lock (LockManager::lockTableForStore).
    [[nodiscard]] LockGuard unlockStoreOnExit(LockOwnerId owner, int table);

    // --- control records ---------------------------------------------------
    // Number allocation in a one-record table (JVCtl, FStmtCtl, ...): opens
    // the table exclusively, adds its record through `init` when the table is
    // empty, passes the record to `advance` and stores the result, all in one
    // transaction. Returns the record as it was before `advance`: the numbers
    // handed out. Two callers can never receive the same record. The table is
    // held only for one short transaction, so a caller waits up to ten
    // seconds (a slow disk sync elsewhere) before the lock error. Refused
    // inside an open transaction, which would outlive the lock.
    Record allocate(QStringView table, const std::function<void(Record &)> &init,
                    const std::function<void(Record &)> &advance,
                    RetryPolicy retry = {100, std::chrono::milliseconds(100)});

    // --- SQL -----------------------------------------------------------------
    // A read-only query with named parameters (":name"). Column names are
    // looked up ignoring case (PostgreSQL reports them in lower case).
    std::vector<QSqlRecord> query(const QString &sql, const QVariantMap &params = {});
    // Streams a query's rows without holding them all.
    void forEachRow(const QString &sql, const QVariantMap &params,
                    const std::function<bool(const QSqlRecord &)> &row);
    // A data-changing statement for services that update many rows at once
    // (posting); returns the number of rows changed.
    qint64 execute(const QString &sql, const QVariantMap &params = {});

    // A statement prepared once and run many times (bulk services such as
    // posting); values are bound by position (0, 1, ...) in storage form,
    // see SqlDialect::toStorage.
    class Statement
    {
    public:
        void bind(int position, const QVariant &value) { m_query.bindValue(position, value); }
        void exec();
        bool next() { return m_query.next(); }
        QVariant value(int column) const { return m_query.value(column); }
        qint64 rowsAffected() const { return m_changes.isEmpty() ? m_query.numRowsAffected() : m_rows; }
        void finish() { m_query.finish(); }

    private:
        friend class Database;
        Statement(Database &db, QSqlQuery query, QString table, QString sql);
        Database *m_db;
        QSqlQuery m_query;
        QString m_table;
        QString m_sql;
        qint64 m_rows = 0;
        // The table the statement changes, for the audit trail; empty for a read.
        QString m_changes;
    };
    // SQL with "?" placeholders; `table` names the table in error messages.
    Statement statement(const QString &sql, const QString &table = {});

    // Appends many new records to one table as fast as the engine takes
    // them: SQLite through its own prepared statement (QtSql's binding costs
    // more than the insert itself), PostgreSQL through COPY. A row holds the
    // values in storage form (SqlDialect::toStorage) of every field but an
    // autoinc one, in layout order, strings already cut to their size; the
    // engine's own checks (required fields, unique indexes) still apply.
    // Call finish() before the transaction commits; destroying an unfinished
    // insert abandons what was not yet written, and the caller rolls back.
    // A server connection carries one COPY at a time: finish one table's
    // insert before the next one starts writing.
    class BulkInsert
    {
    public:
        virtual ~BulkInsert() = default;
        virtual void add(std::span<const QVariant> row) = 0;
        virtual void finish() = 0;
        // At most `rows` rows follow before the next finish(): on a server
        // a table numbered by an autoinc key then has its numbers taken up
        // front, and the rows' states are hashed as they are written,
        // while the server is still storing them.
        virtual void expect(qint64 rows) { (void)rows; }
        // The inner insert takes the autoinc key too, as the row's first value.
        virtual void keyed() {}
    };
    std::unique_ptr<BulkInsert> bulkInsert(const QString &table);

    // --- transactions ----------------------------------------------------------
    // All stores between begin and commit land together or not at all.
    // A nested transaction is a savepoint inside the outer one.
    class Transaction
    {
    public:
        explicit Transaction(Database &db);
        ~Transaction(); // rolls back unless committed
        void commit();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

    private:
        Database &m_db;
        bool m_done = false;
    };
    bool inTransaction() const { return m_transactionDepth > 0; }

    // The raw connection, for code that needs the engine directly (backup).
    QSqlDatabase &connection() { return m_db; }

    // One key of an index order.
    struct IndexKey
    {
        const FieldDef *field;
        bool caseInsensitive;
    };
    enum class KeyCompare
    {
        Greater,
        GreaterOrEqual,
        Less,
        LessOrEqual,
        Equal
    };

private:
    // The trail's row states read and write beside the books' statements,
    // failing as they do.
    friend class AuditRows;
    Database(Backend backend, QString location);
    void connectFolderFile(const QString &file, bool readOnly = false);
    void closeConnection();
    // Gives a cut-short file its length back and connects to it, when
    // `allowed`; else, or when too much is lost, throws DbError Corrupt.
    void restoreLength(const QString &file, const CutShortFile &cut, bool allowed);
    void connectServer(const QString &host, const QString &database);
    void openLocks(const QString &lockPlace, const ServerLocation *server);
    QHash<QString, QString> indexDefinitions();
    std::vector<std::pair<const TableLayout *, const IndexDef *>> asciiFoldingIndexes();
    // Rebuilds an older company's ASCII-only case-folding indexes.
    void upgradeCaseFolding();

    Record prepareForStore(const Record &record) const;
    // What a data-changing statement over `table` appends to name the keys
    // of the rows it changed, and reading them off its result: the rows.
    QString returningKeys(const QString &table, const QString &sql) const;
    bool returnsWholeRows(const QString &table, const QString &sql) const;
    qint64 changedRows(QSqlQuery &q, const QString &table, const QString &sql);
    QByteArray keyBytes(const Record &record) const;
    QString keyComparison(const TableLayout &t, const std::vector<IndexKey> &keys,
                          const std::vector<QVariant> &values, KeyCompare compare,
                          std::vector<QVariant> &binds) const;
    QString fullCondition(const TableLayout &t, std::vector<QVariant> &binds, const Record &record) const;
    // The query's current row; its columns are the table's fields in order.
    Record readRecord(const TableLayout &t, const QSqlQuery &row) const;
    bool plainComparable(const TableLayout &t, const std::vector<IndexKey> &keys,
                         const std::vector<QVariant> &values) const;
    QStringList seekAlternatives(const TableLayout &t, const std::vector<IndexKey> &keys,
                                 const std::vector<QVariant> &values, bool greater,
                                 std::vector<QVariant> &binds) const;
    QString selectSql(const Selection &s, const TableLayout &t, std::vector<QVariant> &binds,
                      QVariantMap &named) const;
    QVariant keyBind(const FieldDef &f, const QVariant &value) const;
    qint64 nextSequenceValue(const TableLayout &t, const FieldDef &f);

    // Server mode: a connection found lost is opened again before the next
    // statement or transaction that starts outside any transaction. Inside
    // one, the loss fails the statement and the transaction is rolled back
    // by its owner; nothing is ever sent a second time.
    void ensureConnected();
    QString serverName() const;
    QSqlQuery prepare(const QString &sql, const QString &table = {});
    void exec(QSqlQuery &q, const QString &table = {});
    [[noreturn]] void fail(const QSqlError &error, const QString &table) const;
    // Throws when the engine has ended the transaction the program still holds open.
    void checkTransactionHolds();
    // The engine's errors it knows as a kind of DbError; returns for the rest.
    void failSqlite(int extended, const QString &text, const TableLayout *t, const QString &tableName) const;
    void failServer(const QSqlError &error, const QString &text, const TableLayout *t,
                    const QString &tableName) const;
    class SqliteBulkInsert;
    class ServerBulkInsert;

    // A company opened that predates the audit trail gains its table.
    void ensureAuditTable();
    class AuditedBulkInsert;

    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();

    SqlDialect m_dialect;
    QString m_location;
    QString m_connectionName;
    QSqlDatabase m_db;
    std::unique_ptr<LockManager> m_locks;
    LockOwnerId m_sessionOwner = 0;
    QString m_sharingWarning;
    // A company folder this user may only read: every write is refused.
    bool m_readOnly = false;
    int m_transactionDepth = 0;
    // The server connection failed as a connection (not a statement): the
    // next action outside a transaction connects again.
    mutable bool m_connectionLost = false;
    // COMMIT is on its way: a loss now leaves unknown whether it was stored.
    bool m_committing = false;
    std::unique_ptr<AuditLog> m_audit;
};

} // namespace kor
