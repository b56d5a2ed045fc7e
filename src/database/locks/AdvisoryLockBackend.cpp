#include "database/locks/AdvisoryLockBackend.h"

#include "database/locks/LockManager.h"
#include "database/pq/LibPq.h"

#include <poll.h>
#include <vector>

namespace kor {

namespace {

constexpr Oid int8Oid = 20;

QString connectionError(PGconn *conn)
{
    return QString::fromUtf8(pq().PQerrorMessage(conn)).trimmed();
}

} // namespace

QString serverUnreachableCause(const QString &engineText)
{
    const QString text = engineText.simplified();
    const auto has = [&](const char *part) {
        return text.contains(QLatin1String(part), Qt::CaseInsensitive);
    };
    if (has("starting up") || has("not yet accepting connections") || has("recovery"))
        return QStringLiteral("it is starting up");
    if (has("shutting down") || has("shutdown")) return QStringLiteral("it is shutting down");
    if (has("password authentication failed") || has("no password supplied") || has("authentication failed"))
        return QStringLiteral("it refused the user name or password");
    if (text.isEmpty() || has("Connection refused") || has("closed the connection") || has("timeout") ||
        has("No route to host") || has("could not connect") || has("Network is unreachable") ||
        has("could not translate host name"))
        return QStringLiteral("it does not answer");
    return text;
}

pg_conn *AdvisoryLockBackend::open(const ServerLocation &location, QString *error)
{
    const QByteArray host = location.host.toUtf8();
    const QByteArray database = location.database.toUtf8();
    // Client-side keepalives notice a vanished server; port, user, password
    // and TLS come from libpq's environment, service file and password file.
    std::vector<const char *> keys{"keepalives",       "keepalives_idle",  "keepalives_interval",
                                   "keepalives_count", "tcp_user_timeout", "fallback_application_name"};
    std::vector<const char *> values{"1", "30", "10", "3", "60000", "kor-locks"};
    if (!location.host.isEmpty()) {
        keys.push_back("host");
        values.push_back(host.constData());
    }
    if (!location.database.isEmpty()) {
        keys.push_back("dbname");
        values.push_back(database.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    // expand_dbname = 0: a database name is only ever a name, never a
    // connection string that could redirect the connection. Connected step
    // by step so that the server's notices are silenced from the start:
    // they would reach standard error in the engine's words.
    PGconn *conn = pq().PQconnectStartParams(keys.data(), values.data(), 0);
    if (conn && pq().PQstatus(conn) != CONNECTION_BAD) {
        pq().PQsetNoticeProcessor(
            conn, [](void *, const char *) {}, nullptr);
        PostgresPollingStatusType step = PGRES_POLLING_WRITING;
        while (step != PGRES_POLLING_OK && step != PGRES_POLLING_FAILED) {
            pollfd ready{pq().PQsocket(conn), short(step == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
            if (::poll(&ready, 1, 10000) <= 0) break; // ten seconds, as the data connection waits
            step = pq().PQconnectPoll(conn);
        }
    }
    if (!conn || pq().PQstatus(conn) != CONNECTION_OK) {
        if (error)
            *error = conn ? serverUnreachableCause(connectionError(conn)) : QStringLiteral("out of memory");
        pq().PQfinish(conn);
        return nullptr;
    }

    // Server-side keepalives clear the locks of a client machine that
    // vanished without closing its connection in about a minute, instead of
    // the operating system's two hours.
    PGresult *res = pq().PQexec(conn, "SELECT set_config('tcp_keepalives_idle', '30', false),"
                                      " set_config('tcp_keepalives_interval', '10', false),"
                                      " set_config('tcp_keepalives_count', '3', false),"
                                      " set_config('tcp_user_timeout', '60000', false)");
    const bool settingsOk = pq().PQresultStatus(res) == PGRES_TUPLES_OK;
    pq().PQclear(res);
    if (!settingsOk) {
        if (error) *error = serverUnreachableCause(connectionError(conn));
        pq().PQfinish(conn);
        return nullptr;
    }
    return conn;
}

std::unique_ptr<AdvisoryLockBackend> AdvisoryLockBackend::connect(const ServerLocation &location,
                                                                  QString *error)
{
    PGconn *conn = open(location, error);
    if (!conn) return nullptr;
    return std::unique_ptr<AdvisoryLockBackend>(new AdvisoryLockBackend(conn, location));
}

AdvisoryLockBackend::AdvisoryLockBackend(pg_conn *conn, const ServerLocation &location)
    : m_conn(conn), m_host(location.host), m_database(location.database)
{
}

AdvisoryLockBackend::~AdvisoryLockBackend()
{
    // Ending the session releases every advisory lock it holds.
    pq().PQfinish(m_conn);
}

int AdvisoryLockBackend::serverPid() const
{
    return pq().PQbackendPID(m_conn);
}

AdvisoryLockBackend::Answer AdvisoryLockBackend::call(const char *function, qint64 key, QString *error)
{
    const QByteArray sql = QByteArray("SELECT ") + function + "($1)";
    const QByteArray keyText = QByteArray::number(key);
    const char *params[] = {keyText.constData()};
    const Oid types[] = {int8Oid};
    PGresult *res = pq().PQexecParams(m_conn, sql.constData(), 1, types, params, nullptr, nullptr, 0);
    Answer answer = Answer::Error;
    if (pq().PQresultStatus(res) == PGRES_TUPLES_OK && pq().PQntuples(res) == 1)
        answer = pq().PQgetvalue(res, 0, 0)[0] == 't' ? Answer::True : Answer::False;
    else
        *error = connectionError(m_conn);
    pq().PQclear(res);
    return answer;
}

QString AdvisoryLockBackend::where() const
{
    return QStringLiteral("the server '%1' (database '%2')").arg(m_host, m_database);
}

void AdvisoryLockBackend::markLost(const QString &error)
{
    // Session locks die with the session: none of them counts as held
    // until recover() has taken each back.
    m_lostLocks = QStringLiteral("The connection to %1 was lost, and with it every lock this program held on "
                                 "the company. They are taken back when the server can be reached again.")
                      .arg(where());
    m_lostCause = error.simplified();
    m_held.clear();
}

LockResult AdvisoryLockBackend::failure(const LockResource &resource, const QString &error)
{
    if (pq().PQstatus(m_conn) == CONNECTION_BAD) {
        markLost(error);
        return {LockStatus::Failed, m_lostLocks};
    }
    return {LockStatus::Failed, QStringLiteral("Locking %1 failed: %2").arg(resource.describe(), error)};
}

void AdvisoryLockBackend::noticeLoss()
{
    if (!m_lostLocks.isEmpty()) return;
    // The lock connection only ever waits for answers it asked for, so
    // anything to read while it is idle is the server ending the session
    // (a message, then the close): a round trip then shows the loss.
    pollfd ready{pq().PQsocket(m_conn), POLLIN, 0};
    if (pq().PQstatus(m_conn) == CONNECTION_OK && ::poll(&ready, 1, 0) > 0 && pq().PQconsumeInput(m_conn))
        probe();
    if (pq().PQstatus(m_conn) == CONNECTION_BAD) markLost(connectionError(m_conn));
}

void AdvisoryLockBackend::probe()
{
    PGresult *res = pq().PQexec(m_conn, "SELECT 1");
    const bool ok = pq().PQresultStatus(res) == PGRES_TUPLES_OK;
    pq().PQclear(res);
    if (!ok && pq().PQstatus(m_conn) == CONNECTION_BAD) markLost(connectionError(m_conn));
}

LockResult AdvisoryLockBackend::recover(const std::vector<std::pair<LockResource, HeldMode>> &held)
{
    QString error;
    PGconn *conn = open({m_host, m_database}, &error);
    if (!conn) return {LockStatus::Failed, m_lostLocks};
    QHash<qint64, Held> taken;
    for (const auto &[resource, mode] : held) {
        const qint64 key = resource.advisoryKey();
        const bool exclusive = mode == HeldMode::Exclusive;
        const QByteArray keyText = QByteArray::number(key);
        const char *params[] = {keyText.constData()};
        const Oid types[] = {int8Oid};
        PGresult *res = pq().PQexecParams(
            conn, exclusive ? "SELECT pg_try_advisory_lock($1)" : "SELECT pg_try_advisory_lock_shared($1)", 1,
            types, params, nullptr, nullptr, 0);
        const bool got = pq().PQresultStatus(res) == PGRES_TUPLES_OK && pq().PQntuples(res) == 1 &&
                         pq().PQgetvalue(res, 0, 0)[0] == 't';
        pq().PQclear(res);
        if (!got) {
            // Another user took it while the connection was gone: what this
            // program did under that lock may no longer stand. Ending the new
            // session lets go of whatever it took back.
            pq().PQfinish(conn);
            return {LockStatus::Refused,
                    QStringLiteral("The connection to %1 was lost with the locks this program held on the "
                                   "company, and another user has taken %2 since. Try again once they are "
                                   "done, or close the company and open it again.")
                        .arg(where(), resource.describe())};
        }
        (exclusive ? taken[key].exclusive : taken[key].shared) = true;
    }
    pq().PQfinish(m_conn);
    m_conn = conn;
    m_held = std::move(taken);
    m_lostLocks.clear();
    return LockResult::ok();
}

LockResult AdvisoryLockBackend::change(const LockResource &resource, HeldMode from, HeldMode to)
{
    if (from == to) return LockResult::ok();
    if (!m_lostLocks.isEmpty()) return {LockStatus::Failed, m_lostLocks};

    const qint64 key = resource.advisoryKey();
    Held held = m_held.value(key);
    QString error;
    const auto take = [&](bool exclusive) -> LockResult {
        switch (call(exclusive ? "pg_try_advisory_lock" : "pg_try_advisory_lock_shared", key, &error)) {
        case Answer::True:
            (exclusive ? held.exclusive : held.shared) = true;
            return LockResult::ok();
        case Answer::False:
            return {LockStatus::Refused,
                    QStringLiteral("%1 is locked by another user").arg(resource.describe())};
        case Answer::Error:
            break;
        }
        return failure(resource, error);
    };
    const auto drop = [&](bool exclusive) -> LockResult {
        bool &flag = exclusive ? held.exclusive : held.shared;
        if (!flag) return LockResult::ok();
        // A false answer would mean the session did not hold the lock: the
        // bookkeeping is wrong, but the lock is not held either way.
        if (call(exclusive ? "pg_advisory_unlock" : "pg_advisory_unlock_shared", key, &error) ==
            Answer::Error)
            return failure(resource, error);
        flag = false;
        return LockResult::ok();
    };

    LockResult result;
    switch (to) {
    case HeldMode::Exclusive:
        // Over the session's own shared lock this is an in-place upgrade; a
        // refusal leaves the shared lock as it was.
        result = take(true);
        break;
    case HeldMode::Shared:
        if (!held.shared) result = take(false);
        if (result.granted()) result = drop(true);
        break;
    case HeldMode::None:
        result = drop(true);
        if (result.granted()) result = drop(false);
        break;
    }

    if (!m_lostLocks.isEmpty()) return result;
    if (held.shared || held.exclusive)
        m_held.insert(key, held);
    else
        m_held.remove(key);
    return result;
}

} // namespace kor
