// Server-mode locks: PostgreSQL session advisory locks, held on a connection
// of their own that never runs a transaction, so that no data statement can
// abort it. A lost connection loses every lock with it: the backend then
// fails every request until recover() has connected again and taken back
// all that the process still holds.
#pragma once

#include "database/locks/LockBackend.h"

#include <QHash>
#include <memory>

struct pg_conn;

namespace kor {

struct ServerLocation;

// Why a connection to the server could not be opened, in the program's
// words for the common causes ("it does not answer"); the engine's own text
// only for a cause it does not know.
QString serverUnreachableCause(const QString &engineText);

class AdvisoryLockBackend : public LockBackend
{
public:
    static std::unique_ptr<AdvisoryLockBackend> connect(const ServerLocation &location, QString *error);
    ~AdvisoryLockBackend() override;

    LockResult change(const LockResource &resource, HeldMode from, HeldMode to) override;
    QString lostLocksError() const override { return m_lostLocks; }
    LockResult recover(const std::vector<std::pair<LockResource, HeldMode>> &held) override;
    void noticeLoss() override;
    QString where() const override;
    void probe() override;

    // The server process id of the lock connection (for diagnostics).
    int serverPid() const;

private:
    AdvisoryLockBackend(pg_conn *conn, const ServerLocation &location);
    // A new lock connection, or nullptr with *error set to the cause.
    static pg_conn *open(const ServerLocation &location, QString *error);

    // What the session holds of one key: a session asking for exclusive over
    // its own shared lock holds both, and each must be unlocked.
    struct Held
    {
        bool shared = false;
        bool exclusive = false;
    };

    enum class Answer
    {
        True,
        False,
        Error
    };
    Answer call(const char *function, qint64 key, QString *error);
    LockResult failure(const LockResource &resource, const QString &error);

    void markLost(const QString &error);

    pg_conn *m_conn = nullptr;
    QString m_host, m_database;
    QHash<qint64, Held> m_held;
    QString m_lostLocks;
    QString m_lostCause; // the engine's own words, for a debugger
};

} // namespace kor
