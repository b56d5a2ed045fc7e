// Server-mode locks: PostgreSQL session advisory locks, held on a connection
// of their own that never runs a transaction, so that no data statement can
// abort it and no reconnect can silently drop the locks.
#pragma once

#include "database/locks/LockBackend.h"

#include <QHash>
#include <memory>

struct pg_conn;

namespace kor {

struct ServerLocation;

class AdvisoryLockBackend : public LockBackend
{
public:
    static std::unique_ptr<AdvisoryLockBackend> connect(const ServerLocation &location, QString *error);
    ~AdvisoryLockBackend() override;

    LockResult change(const LockResource &resource, HeldMode from, HeldMode to) override;
    QString lostLocksError() const override { return m_lostLocks; }

    // The server process id of the lock connection (for diagnostics).
    int serverPid() const;

private:
    explicit AdvisoryLockBackend(pg_conn *conn) : m_conn(conn) {}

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

    pg_conn *m_conn = nullptr;
    QHash<qint64, Held> m_held;
    QString m_lostLocks;
};

} // namespace kor
