#include "database/Database.h"
#include "database/SqliteFolding.h"

#include "database/CompanyFileProbe.h"
#include "database/KorTables.h"
#include "database/audit/AuditLog.h"
#include "database/locks/AdvisoryLockBackend.h"
#include "database/locks/FileLockBackend.h"
#include "database/pq/LibPq.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sqlite3.h>
#include <unistd.h>

namespace kor {

namespace {

QString newConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("kor-db-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Layout index name from the engine's name for it ("GLAccnt_AccountName1").
QString layoutIndexName(const TableLayout *t, const QString &engineName)
{
    if (!t) return engineName;
    QString name = engineName;
    if (name.endsWith(QLatin1String("_empty"), Qt::CaseInsensitive))
        name.chop(6); // the partial index that makes empty keys equal
    for (const IndexDef &ix : t->indexes) {
        const QString own = t->name + u'_' + (ix.primary ? QStringLiteral("primary") : ix.name);
        if (own.compare(name, Qt::CaseInsensitive) == 0)
            return ix.primary ? QStringLiteral("primary") : ix.name;
    }
    if (const IndexDef *pk = t->primaryIndex();
        pk && pk->fields.size() == 1 && engineName.endsWith(u'.' + pk->fields.front(), Qt::CaseInsensitive))
        return QStringLiteral("primary");
    return engineName;
}

bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

namespace {

PGconn *serverHandle(QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    return handle.isValid() &&
                   (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0)
               ? *static_cast<PGconn *const *>(handle.constData())
               : nullptr;
}

// The server's notices ("terminating connection due to ...") would go to
// standard error in the engine's words; the program says what happened in
// its own.
void quietNotices(QSqlDatabase &db)
{
    // Set only once the driver has connected; the connect options below
    // keep the server from sending them in the meantime.
    if (PGconn *conn = serverHandle(db))
        pq().PQsetNoticeProcessor(
            conn, [](void *, const char *) {}, nullptr);
}

// A server ending sessions ("terminating connection due to ...") sends a
// warning that the driver's own set-up queries could print to standard
// error before quietNotices() is in place: the session asks for nothing
// below errors from its start.
QString serverConnectOptions()
{
    return QStringLiteral("connect_timeout=10;application_name=kor;options='-c client_min_messages=error'");
}

// Connecting (or connecting again) failed: the data is as it was.
DbError serverUnreachable(const QString &host, const QString &database, const QString &cause)
{
    return DbError(
        DbErrorKind::Other,
        QStringLiteral("The server '%1' (database '%2') cannot be reached: %3. Nothing was changed; "
                       "try again once the server is back.")
            .arg(host, database, cause));
}

} // namespace

Database::Database(Backend backend, QString location)
    : m_dialect(backend), m_location(std::move(location)), m_connectionName(newConnectionName()),
      m_audit(std::make_unique<AuditLog>(*this))
{
}

Database::~Database()
{
    if (m_db.isOpen() && m_transactionDepth > 0) m_db.rollback();
    closeConnection();
    if (m_locks) m_locks->releaseOwner(m_sessionOwner);
}

bool Database::folderHoldsCompany(const QString &folder)
{
    return QFileInfo(QDir(folder).filePath(dataFileName())).isFile();
}

const TableLayout &Database::layout(QStringView table)
{
    const TableLayout *t = findTable(table);
    if (!t)
        throw DbError(DbErrorKind::Other, QStringLiteral("Table '%1' does not exist").arg(table),
                      table.toString());
    return *t;
}

// ---------------------------------------------------------------------------
// Connecting

void Database::closeConnection()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Database::connectFolderFile(const QString &file, bool readOnly)
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(file);
    m_readOnly = readOnly;
    // Several users may share the folder: the busy timeout lets a writer wait
    // for another's commit instead of failing at once. It is generous because
    // a commit's disk syncs can take seconds on a busy file server; SQLite
    // reports a true deadlock at once rather than waiting it out.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=20000") +
                           (readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    if (!m_db.open()) fail(m_db.lastError(), {});
    const QVariant handle = m_db.driver()->handle();
    sqlite3 *native = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                          ? *static_cast<sqlite3 *const *>(handle.data())
                          : nullptr;
    if (!native || !registerFoldedCollation(native))
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("The company database's comparison rule could not be set up."));
    // A rollback journal with full syncs is safe on a folder that several
    // machines share; WAL needs every user on one host.
    // A generous page cache keeps a large transaction (a posting run) from
    // spilling pages early, which in rollback-journal mode costs a disk sync
    // each time.
    for (const char *pragma : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL",
                               "PRAGMA foreign_keys=OFF", "PRAGMA cache_size=-65536"}) {
        if (readOnly && std::strstr(pragma, "journal_mode")) continue;
        QSqlQuery q(m_db);
        if (!q.exec(QString::fromLatin1(pragma))) fail(q.lastError(), {});
    }
    QSqlQuery probe(m_db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) fail(probe.lastError(), {});
}

void Database::connectServer(const QString &host, const QString &database)
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    m_db.setHostName(host);
    m_db.setDatabaseName(database);
    // Port, user, password and TLS come from libpq's own environment,
    // service file and password file, never from Kor's settings.
    m_db.setConnectOptions(serverConnectOptions());
    if (!m_db.open())
        throw serverUnreachable(serverName(), m_location, serverUnreachableCause(m_db.lastError().text()));
    quietNotices(m_db);
}

void Database::openLocks(const QString &lockPlace, const ServerLocation *server)
{
    QString error;
    m_locks = server ? LockManager::forServer(*server, &error) : LockManager::forFolder(lockPlace, &error);
    if (!m_locks)
        throw server ? serverUnreachable(server->host, server->database, error)
                     : DbError(DbErrorKind::Other,
                               QStringLiteral("Unable to open the company's lock file: %1").arg(error));
    m_sessionOwner = m_locks->newOwner();
    const LockResult r = m_locks->openCompany(m_sessionOwner, LockMode::Shared);
    if (!r.granted())
        throw DbError(DbErrorKind::TableLocked,
                      r.status == LockStatus::Refused
                          ? QStringLiteral("The company is in exclusive use by another user.")
                          : r.message);
    if (!server) m_sharingWarning = LockManager::unsharedLockWarning(lockPlace);
}

void Database::restoreLength(const QString &file, const CutShortFile &cut, bool allowed)
{
    const QString damaged =
        QStringLiteral("The database is damaged: its file is cut short, holding %1 of its %2 pages.")
            .arg(cut.pagesHeld())
            .arg(cut.pagesWanted);
    if (!allowed)
        throw DbError(DbErrorKind::Corrupt, damaged + QStringLiteral(" Pack/Repair can keep what it holds."));
    closeConnection();
    // Only zeros are added, after every byte the file held: cutting it back
    // to its old length gives the file exactly as it was.
    if (!QFile::resize(file, cut.pagesWanted * cut.pageSize))
        throw DbError(DbErrorKind::Corrupt, damaged + QStringLiteral(" Its length could not be restored."));
    try {
        connectFolderFile(file, false);
    } catch (const DbError &) {
        closeConnection();
        QFile::resize(file, cut.bytesHeld);
        throw DbError(DbErrorKind::Corrupt,
                      damaged +
                          QStringLiteral(" The pages that list its tables are among those lost: nothing "
                                         "in it can be read."));
    }
}

QStringList Database::integrityProblems(bool full, int limit)
{
    if (!m_dialect.isSqlite()) return {};
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    QStringList problems;
    const QLatin1String check(full ? "integrity_check" : "quick_check");
    if (q.exec(QStringLiteral("PRAGMA %1(%2)").arg(check).arg(limit)))
        while (q.next())
            problems << q.value(0).toString();
    // Damage can stop the check itself; that is a finding too.
    if (q.lastError().isValid()) problems << q.lastError().text();
    if (problems == QStringList{QStringLiteral("ok")}) problems.clear();
    return problems;
}

std::unique_ptr<Database> Database::openFolder(const QString &folder, Opening opening)
{
    const QDir dir(folder);
    if (!dir.exists())
        throw DbError(DbErrorKind::Other, QStringLiteral("The folder '%1' does not exist.").arg(folder));
    if (!folderHoldsCompany(folder))
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("The folder '%1' does not hold a company.").arg(folder));
    const QString file = dir.filePath(dataFileName());
    // Another program's file is left exactly as it is.
    if (probeCompanyFile(file) == CompanyFileKind::NotCompany)
        throw DbError(
            DbErrorKind::Other,
            QStringLiteral("The folder '%1' does not hold a company: its %2 is not a company database.")
                .arg(QDir::toNativeSeparators(folder), dataFileName()));
    std::unique_ptr<Database> db(new Database(Backend::SQLite, dir.absolutePath()));
    db->openLocks(dir.absolutePath(), nullptr);
    // A user who may read the folder but not write it still reads the books.
    const bool readOnly = ::access(QFile::encodeName(file).constData(), W_OK) != 0 ||
                          ::access(QFile::encodeName(dir.absolutePath()).constData(), W_OK) != 0;
    try {
        db->connectFolderFile(file, readOnly);
    } catch (const DbError &e) {
        const std::optional<CutShortFile> cut =
            e.kind() == DbErrorKind::Corrupt ? probeCutShort(file) : std::nullopt;
        if (!cut) throw;
        db->restoreLength(file, *cut, opening == Opening::ForRepair && !readOnly);
    }
    if (!readOnly) db->ensureAuditTable();
    if (!readOnly) db->m_audit->seal();
    if (!readOnly) ensureKorTables(*db);
    if (!readOnly) db->m_audit->keepRowStates();
    if (!readOnly) db->upgradeCaseFolding();
    return db;
}

std::unique_ptr<Database> Database::createFolder(const QString &folder,
                                                 const std::function<void(Database &)> &fill)
{
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        throw DbError(DbErrorKind::Other, QStringLiteral("Unable to create the folder '%1'.").arg(folder));
    if (folderHoldsCompany(folder))
        throw DbError(
            DbErrorKind::Other,
            QStringLiteral("The folder '%1' already holds a company; it was left untouched.").arg(folder));

    // The tables are built in a file of their own and linked into place only
    // when complete, so an interrupted creation never leaves a half-made
    // company behind, and a company created meanwhile is never overwritten.
    const QString finalPath = dir.absoluteFilePath(dataFileName());
    const QString tempPath = dir.absoluteFilePath(QStringLiteral(".company.DAT.new-%1-%2")
                                                      .arg(QCoreApplication::applicationPid())
                                                      .arg(QRandomGenerator::global()->generate()));
    // A trail's key and anchor beside no data file belong to no company;
    // the new company's first entries make its own.
    AuditKeeper::removeFromFolder(dir.absolutePath());
    auto removeTemp = [&] {
        QFile::remove(tempPath);
        QFile::remove(tempPath + QStringLiteral("-journal"));
    };
    // Nobody else can reach the company before it is in place, so the locks
    // its first data takes live in a private folder, gone with it.
    QTemporaryDir lockPlace;
    try {
        Database building(Backend::SQLite, dir.absolutePath());
        building.connectFolderFile(tempPath);
        building.createCompanyTables();
        if (fill) {
            if (!lockPlace.isValid())
                throw DbError(
                    DbErrorKind::Other,
                    QStringLiteral("Unable to create a temporary folder: %1").arg(lockPlace.errorString()));
            building.openLocks(lockPlace.path(), nullptr);
            fill(building);
        }
    } catch (...) {
        removeTemp();
        if (!folderHoldsCompany(folder)) AuditKeeper::removeFromFolder(dir.absolutePath());
        throw;
    }
    const QByteArray from = QFile::encodeName(tempPath), to = QFile::encodeName(finalPath);
    if (::link(from.constData(), to.constData()) != 0) {
        const int err = errno;
        removeTemp();
        if (err == EEXIST)
            throw DbError(DbErrorKind::Other,
                          QStringLiteral("The folder '%1' already holds a company; it was left untouched.")
                              .arg(folder));
        AuditKeeper::removeFromFolder(dir.absolutePath());
        throw DbError(DbErrorKind::Other, QStringLiteral("Unable to create '%1': %2")
                                              .arg(finalPath, QString::fromLocal8Bit(strerror(err))));
    }
    removeTemp();
    syncFolder(dir.absolutePath());
    return openFolder(dir.absolutePath());
}

namespace {

// A short-lived connection to the server's maintenance database, for
// questions about databases rather than about one company.
class MaintenanceConnection
{
public:
    explicit MaintenanceConnection(const QString &host) : m_name(newConnectionName())
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        m_db.setHostName(host);
        m_db.setDatabaseName(QStringLiteral("postgres"));
        m_db.setConnectOptions(serverConnectOptions());
        if (!m_db.open())
            throw DbError(DbErrorKind::Other,
                          QStringLiteral("Unable to connect to the database server '%1': %2.")
                              .arg(host, serverUnreachableCause(m_db.lastError().text())));
        quietNotices(m_db);
    }
    ~MaintenanceConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    // The server's spelling of a database name matched ignoring case, or empty.
    QString resolve(const QString &name)
    {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT datname FROM pg_database WHERE lower(datname) = lower(:n) "
                                 "ORDER BY datname = :n DESC LIMIT 1"));
        q.bindValue(QStringLiteral(":n"), name);
        if (!q.exec())
            throw DbError(DbErrorKind::Other,
                          QStringLiteral("Unable to connect to the database server '%1': %2.")
                              .arg(m_db.hostName(), serverUnreachableCause(q.lastError().text())));
        return q.next() ? q.value(0).toString() : QString();
    }
    void run(const QString &sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql)) throw DbError(DbErrorKind::Other, q.lastError().text());
    }
    QString quoteIdentifier(const QString &name) const
    {
        return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
    }

private:
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace

bool Database::serverDatabaseExists(const QString &host, const QString &name)
{
    MaintenanceConnection server(host);
    return !server.resolve(name).isEmpty();
}

void Database::dropServerDatabase(const QString &host, const QString &name)
{
    MaintenanceConnection server(host);
    const QString actual = server.resolve(name);
    if (actual.isEmpty()) return;
    const QString quoted = server.quoteIdentifier(actual);
    try {
        server.run(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(quoted));
    } catch (const DbError &) {
        // FORCE may not stop a backend of another role, such as an
        // autovacuum worker busy with a freshly written database; a plain
        // DROP cancels autovacuum by itself.
        server.run(QStringLiteral("DROP DATABASE %1").arg(quoted));
    }
}

std::unique_ptr<Database> Database::openServer(const ServerLocation &location)
{
    QString actual;
    {
        MaintenanceConnection server(location.host);
        actual = server.resolve(location.database);
    }
    if (actual.isEmpty())
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("The database '%1' does not exist on the server '%2'.")
                          .arg(location.database, location.host));
    std::unique_ptr<Database> db(new Database(Backend::PostgreSQL, actual));
    const ServerLocation resolved{location.host, actual};
    db->openLocks({}, &resolved);
    db->connectServer(location.host, actual);
    // A database without the company's tables (one being created, or another
    // program's) is left as it is.
    if (db->tableExists(u"Company")) {
        db->ensureAuditTable();
        db->m_audit->seal();
        ensureKorTables(*db);
        db->m_audit->keepRowStates();
        db->upgradeCaseFolding();
    }
    return db;
}

std::unique_ptr<Database> Database::createServer(const ServerLocation &location)
{
    if (location.database.trimmed().isEmpty())
        throw DbError(DbErrorKind::Other, QStringLiteral("Database Name must be entered"));
    {
        MaintenanceConnection server(location.host);
        if (server.resolve(location.database).isEmpty())
            server.run(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                           .arg(server.quoteIdentifier(location.database)));
    }
    std::unique_ptr<Database> db = openServer(location);
    if (db->tableExists(u"Company"))
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("The database '%1' already holds a company; it was left untouched.")
                          .arg(location.database));
    db->createCompanyTables();
    return db;
}

// ---------------------------------------------------------------------------
// Tables

bool Database::tableExists(QStringView table)
{
    const QString sql =
        m_dialect.isSqlite()
            ? QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(:n)")
            : QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = "
                             "current_schema() AND table_name = lower(:n)");
    QSqlQuery q = prepare(sql);
    q.bindValue(QStringLiteral(":n"), table.toString());
    exec(q);
    return q.next();
}

void Database::createCompanyTables()
{
    Transaction tx(*this);
    for (const TableLayout &t : companyTables()) {
        for (const QString &statement : m_dialect.createTable(t)) {
            QSqlQuery q(m_db);
            if (!q.exec(statement)) fail(q.lastError(), t.name);
        }
    }
    // Beside the suite's shared tables, which the other programs ignore it
    // and Kor's own tables.
    AuditLog::createTable(*this);
    AuditRows::createTables(*this);
    for (const TableLayout &t : korTables())
        createKorTable(*this, t);
    tx.commit();
}

void Database::ensureAuditTable()
{
    if (tableExists(AuditLog::tableName()) || !tableExists(u"Company")) return;
    Transaction tx(*this);
    AuditLog::createTable(*this);
    m_audit->startTrail();
    tx.commit();
}

qint64 Database::recordCount(QStringView table, const QString &filter, const QVariantMap &params)
{
    const TableLayout &t = layout(table);
    QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(m_dialect.table(t));
    if (!filter.isEmpty()) sql += QStringLiteral(" WHERE ") + filter;
    QSqlQuery q = prepare(sql, t.name);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bindValue(u':' + it.key(), it.value());
    exec(q, t.name);
    q.next();
    return q.value(0).toLongLong();
}

// ---------------------------------------------------------------------------
// SQL

QString Database::serverName() const
{
    return m_db.hostName().isEmpty() ? qEnvironmentVariable("PGHOST", QStringLiteral("localhost"))
                                     : m_db.hostName();
}

void Database::ensureConnected()
{
    if (m_dialect.isSqlite() || m_transactionDepth > 0) return;
    bool lost = m_connectionLost || !m_db.isOpen();
    if (!lost) {
        if (PGconn *conn = serverHandle(m_db)) {
            // An idle connection waits for nothing, so anything to read is
            // most likely the server ending the session (a restart, an
            // administrator): one round trip then shows whether it is still
            // there, before a statement is sent into a closed connection.
            pollfd ready{pq().PQsocket(conn), POLLIN, 0};
            if (pq().PQtransactionStatus(conn) == PQTRANS_IDLE && ::poll(&ready, 1, 0) > 0 &&
                pq().PQconsumeInput(conn))
                pq().PQclear(pq().PQexec(conn, "SELECT 1"));
            lost = pq().PQstatus(conn) != CONNECTION_OK;
        }
    }
    if (lost) {
        m_db.close();
        if (!m_db.open())
            throw serverUnreachable(serverName(), m_location,
                                    serverUnreachableCause(m_db.lastError().text()));
        quietNotices(m_db);
        m_connectionLost = false;
    }
    // The locks must still stand before anything goes on: after a lost data
    // connection the lock connection most likely went too, so the server is
    // asked then.
    const LockResult locks = m_locks->checkConnection(lost);
    if (locks.status == LockStatus::Failed) throw DbError(DbErrorKind::Other, locks.message);
}

QSqlQuery Database::prepare(const QString &sql, const QString &table)
{
    ensureConnected();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) fail(q.lastError(), table);
    return q;
}

void Database::exec(QSqlQuery &q, const QString &table)
{
    checkTransactionHolds();
    if (!q.exec()) fail(q.lastError(), table);
}

// SQLite ends the whole transaction itself on some failures (a full or
// failing disk, a trigger's ROLLBACK) while the program's levels are still
// open: whatever ran next would commit statement by statement. Nothing
// more runs until the program has rolled its levels back.
void Database::checkTransactionHolds()
{
    if (m_transactionDepth == 0 || !m_dialect.isSqlite()) return;
    const QVariant handle = m_db.driver()->handle();
    sqlite3 *native = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                          ? *static_cast<sqlite3 *const *>(handle.data())
                          : nullptr;
    if (native && sqlite3_get_autocommit(native))
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("The change was ended by an earlier error of the data file (a full "
                                     "or failing disk); nothing of it was stored."));
}

Database::Statement Database::statement(const QString &sql, const QString &table)
{
    return Statement(*this, prepare(sql + returningKeys(AuditLog::changedTable(sql), sql), table), table,
                     sql);
}

Database::Statement::Statement(Database &db, QSqlQuery query, QString table, QString sql)
    : m_db(&db), m_query(std::move(query)), m_table(std::move(table)), m_sql(std::move(sql)),
      m_changes(AuditLog::changedTable(m_sql))
{
}

// On the server an UPDATE names the whole rows it leaves, so that their
// states need not be read again at the commit; the row states read them
// through this same driver, in the same form.
bool Database::returnsWholeRows(const QString &table, const QString &sql) const
{
    const TableLayout *t = table.isEmpty() ? nullptr : findTable(table);
    return t && t->primaryIndex() && !m_dialect.isSqlite() &&
           sql.trimmed().left(6).compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0;
}

QString Database::returningKeys(const QString &table, const QString &sql) const
{
    const TableLayout *t = table.isEmpty() ? nullptr : findTable(table);
    if (!t || !t->primaryIndex()) return {};
    QStringList cols;
    if (returnsWholeRows(table, sql)) {
        for (const FieldDef &f : t->fields)
            cols << m_dialect.table(*t) + u'.' + m_dialect.column(f);
        return QStringLiteral(" RETURNING ") + cols.join(u',');
    }
    for (const QString &f : t->primaryIndex()->fields)
        cols << m_dialect.column(*t->field(f));
    return QStringLiteral(" RETURNING ") + cols.join(u',');
}

qint64 Database::changedRows(QSqlQuery &q, const QString &table, const QString &sql)
{
    const TableLayout *t = table.isEmpty() ? nullptr : findTable(table);
    if (!t || !t->primaryIndex()) return q.numRowsAffected();
    // The statement names the rows it changed; their states are read again
    // as the transaction commits, or taken as returned here when no
    // savepoint that could still be rolled back is open.
    const IndexDef &pk = *t->primaryIndex();
    const bool whole = returnsWholeRows(table, sql);
    const bool take = whole && m_transactionDepth == 1;
    qint64 n = 0;
    Record key(*t);
    while (q.next()) {
        if (take) {
            m_audit->rows().returned(*t, AuditRows::rowOf(*t, q));
        } else {
            for (int i = 0; i < int(pk.fields.size()); ++i) {
                const QString &f = pk.fields[size_t(i)];
                key.setValue(f, m_dialect.fromStorage(*t->field(f), q.value(whole ? t->fieldIndex(f) : i)));
            }
            m_audit->rows().touched(key);
        }
        ++n;
    }
    q.finish();
    return n;
}

void Database::Statement::exec()
{
    if (m_changes.isEmpty()) {
        m_db->exec(m_query, m_table);
        return;
    }
    // Inside the caller's transaction when there is one (posting runs these
    // by the thousand); alone, the statement and its entry commit together.
    std::optional<Transaction> own;
    if (!m_db->inTransaction()) own.emplace(*m_db);
    m_db->exec(m_query, m_table);
    m_rows = m_db->changedRows(m_query, m_changes, m_sql);
    m_db->m_audit->rowsChanged(m_changes, m_sql, m_rows);
    if (own) own->commit();
}

std::vector<QSqlRecord> Database::query(const QString &sql, const QVariantMap &params)
{
    std::vector<QSqlRecord> rows;
    forEachRow(sql, params, [&](const QSqlRecord &r) {
        rows.push_back(r);
        return true;
    });
    return rows;
}

void Database::forEachRow(const QString &sql, const QVariantMap &params,
                          const std::function<bool(const QSqlRecord &)> &row)
{
    QSqlQuery q = prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bindValue(u':' + it.key(), it.value());
    exec(q);
    while (q.next())
        if (!row(q.record())) break;
    // Finishing the statement releases SQLite's read lock at once, so
    // other users' writers are not held up by a half-read result.
    q.finish();
}

qint64 Database::execute(const QString &sql, const QVariantMap &params)
{
    const QString changes = AuditLog::changedTable(sql);
    QSqlQuery q = prepare(sql + returningKeys(changes, sql));
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bindValue(u':' + it.key(), it.value());
    std::optional<Transaction> own;
    if (!inTransaction()) own.emplace(*this);
    exec(q);
    const qint64 n = changedRows(q, changes, sql);
    m_audit->rowsChanged(changes, sql, n);
    if (own) own->commit();
    return n;
}

namespace {

DbError duplicateKeyError(const TableLayout *t, const QString &tableName, const QString &engineIndex)
{
    const QString ix = layoutIndexName(t, engineIndex);
    return DbError(
        DbErrorKind::DuplicateKey,
        ix == QLatin1String("primary")
            ? QStringLiteral("Duplicate key: table '%1' already has a record with this primary key.")
                  .arg(tableName)
            : QStringLiteral("Duplicate key: index '%1' of table '%2' already has a record with "
                             "these values.")
                  .arg(ix, tableName),
        tableName, ix);
}

DbError requiredFieldError(const QString &field, const QString &tableName)
{
    return DbError(DbErrorKind::RequiredField,
                   QStringLiteral("Field '%1' of table '%2' must have a value.").arg(field, tableName),
                   tableName, field);
}

DbError damagedError(const QString &text, const QString &tableName)
{
    return DbError(DbErrorKind::Corrupt, QStringLiteral("The database is damaged: %1").arg(text), tableName);
}

// The layout's name of the unique index SQLite names in `text`: "index
// 'GLAccnt_AccountName1'" for an expression index, else its columns,
// "GLAccnt.GLAccount" or "GLActual.GLAccountID, GLActual.GLYear".
QString sqliteUniqueIndex(const TableLayout *t, const QString &text)
{
    static const QRegularExpression indexRe(QStringLiteral("index '([^']+)'"));
    if (const auto m = indexRe.match(text); m.hasMatch()) return m.captured(1);
    static const QRegularExpression columnRe(QStringLiteral("[A-Za-z0-9_]+\\.([A-Za-z0-9_]+)"));
    std::vector<QString> columns;
    for (auto it = columnRe.globalMatch(text); it.hasNext();)
        columns.push_back(it.next().captured(1));
    QString index;
    if (t)
        for (const IndexDef &ix : t->indexes)
            if (ix.unique && std::equal(ix.fields.begin(), ix.fields.end(), columns.begin(), columns.end(),
                                        [](const QString &a, const QString &b) {
                                            return a.compare(b, Qt::CaseInsensitive) == 0;
                                        }))
                index = t->name + u'_' + (ix.primary ? QStringLiteral("primary") : ix.name);
    return index;
}

} // namespace

void Database::fail(const QSqlError &error, const QString &table) const
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const TableLayout *t = table.isEmpty() ? nullptr : findTable(table);
    const QString tableName = t ? t->name : table;
    if (m_dialect.isSqlite())
        failSqlite(error.nativeErrorCode().toInt(), text, t, tableName);
    else
        failServer(error, text, t, tableName);
    throw DbError(DbErrorKind::Other, text.isEmpty() ? QStringLiteral("Database error") : text, tableName);
}

// SQLite reports an extended result code; its low byte is the primary one.
void Database::failSqlite(int extended, const QString &text, const TableLayout *t,
                          const QString &tableName) const
{
    if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw duplicateKeyError(t, tableName, sqliteUniqueIndex(t, text));
    if (extended == SQLITE_CONSTRAINT_NOTNULL) throw requiredFieldError(text.section(u'.', -1), tableName);
    switch (extended & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw DbError(
            DbErrorKind::TableLocked,
            QStringLiteral("The company database is busy with another user's update; try again. (%1)")
                .arg(text),
            tableName);
    case SQLITE_READONLY:
        if (m_readOnly) throw DbError(DbErrorKind::Other, readOnlyFolderMessage(m_location), tableName);
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        throw damagedError(text, tableName);
    default:
        break;
    }
}

// The server reports a SQLSTATE.
void Database::failServer(const QSqlError &error, const QString &text, const TableLayout *t,
                          const QString &tableName) const
{
    const QString code = error.nativeErrorCode();
    if (code == QLatin1String("23505")) { // unique_violation
        static const QRegularExpression re(QStringLiteral("unique constraint \"([^\"]+)\""));
        const auto m = re.match(text);
        throw duplicateKeyError(t, tableName, m.hasMatch() ? m.captured(1) : QString());
    }
    if (code == QLatin1String("23502")) { // not_null_violation
        static const QRegularExpression re(QStringLiteral("column \"([^\"]+)\""));
        const auto m = re.match(text);
        QString field = m.hasMatch() ? m.captured(1) : QString();
        if (t)
            if (const FieldDef *f = t->field(field)) field = f->name;
        throw requiredFieldError(field, tableName);
    }
    // lock_not_available, serialization_failure, deadlock_detected
    if (code == QLatin1String("55P03") || code == QLatin1String("40001") || code == QLatin1String("40P01"))
        throw DbError(DbErrorKind::TableLocked, text, tableName);
    if (code == QLatin1String("XX001") || code == QLatin1String("XX002")) // data_corrupted, index_corrupted
        throw damagedError(text, tableName);
    // No SQLSTATE, a connection-class one or the server ending the
    // session: the failure is the connection's, not the statement's (a
    // server restarted or a network gone). The user needs to know which
    // server, what became of the work, and that the next try connects again.
    const bool lost = code.isEmpty() || error.type() == QSqlError::ConnectionError ||
                      code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
                      code == QLatin1String("57P02") || code == QLatin1String("57P03");
    if (!lost) return;
    m_connectionLost = true;
    const QString where = QStringLiteral("The connection to the server '%1' (database '%2') was lost")
                              .arg(serverName(), m_location);
    throw DbError(DbErrorKind::Other,
                  m_committing ? where + QStringLiteral(" while a change was being saved: whether it was "
                                                        "stored is not known. Look before doing it again; "
                                                        "the next action connects again.")
                               : where + QStringLiteral(": the server stopped or restarted, or the network "
                                                        "failed. Changes not yet saved were not stored; the "
                                                        "next action connects again."),
                  tableName);
}

// ---------------------------------------------------------------------------
// Transactions

// Nested transactions are savepoints, so a failed store inside a larger
// operation undoes only itself and leaves the operation free to go on or
// to give up (PostgreSQL would otherwise refuse every later statement).
void Database::beginTransaction()
{
    ensureConnected();
    checkTransactionHolds();
    QSqlQuery q(m_db);
    const QString sql = m_transactionDepth == 0
                            ? m_dialect.beginWrite()
                            : QStringLiteral("SAVEPOINT kor_sp%1").arg(m_transactionDepth);
    if (!q.exec(sql)) fail(q.lastError(), {});
    ++m_transactionDepth;
}

void Database::commitTransaction()
{
    if (m_transactionDepth <= 0) return;
    QSqlQuery q(m_db);
    if (m_transactionDepth > 1) {
        if (!q.exec(QStringLiteral("RELEASE SAVEPOINT kor_sp%1").arg(m_transactionDepth - 1)))
            fail(q.lastError(), {});
        --m_transactionDepth;
        return;
    }
    // The open operation's entry lands in the same commit as its changes.
    try {
        m_audit->beforeCommit();
    } catch (...) {
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        m_transactionDepth = 0;
        m_audit->afterRollback();
        throw;
    }
    m_committing = true;
    const bool committed = q.exec(QStringLiteral("COMMIT"));
    m_committing = false;
    if (!committed) {
        const QSqlError e = q.lastError();
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        m_transactionDepth = 0;
        m_audit->afterRollback();
        fail(e, {});
    }
    m_transactionDepth = 0;
    m_audit->afterCommit();
}

void Database::rollbackTransaction()
{
    if (m_transactionDepth <= 0) return;
    QSqlQuery q(m_db);
    if (m_transactionDepth > 1) {
        const QString sp = QStringLiteral("kor_sp%1").arg(m_transactionDepth - 1);
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
        q.exec(QStringLiteral("RELEASE SAVEPOINT ") + sp);
    } else {
        q.exec(QStringLiteral("ROLLBACK"));
        m_audit->afterRollback();
    }
    --m_transactionDepth;
}

Database::Transaction::Transaction(Database &db) : m_db(db)
{
    m_db.beginTransaction();
}

Database::Transaction::~Transaction()
{
    if (!m_done) m_db.rollbackTransaction();
}

void Database::Transaction::commit()
{
    m_done = true;
    m_db.commitTransaction();
}

bool registerFoldedCollation(sqlite3 *connection)
{
    const auto compare = [](void *, int size1, const void *text1, int size2, const void *text2) {
        const QStringView a(static_cast<const char16_t *>(text1), size1 / 2);
        const QStringView b(static_cast<const char16_t *>(text2), size2 / 2);
        return a.compare(b, Qt::CaseInsensitive);
    };
    return sqlite3_create_collation(connection, "KOR_NOCASE", SQLITE_UTF16_ALIGNED, nullptr, compare) ==
           SQLITE_OK;
}

} // namespace kor
