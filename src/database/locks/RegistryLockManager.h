// The LockManager of both modes: the in-process registry decides between
// owners of this process and calls the backend only when the mode the whole
// process needs changes (none, shared, exclusive).
#pragma once

#include "database/locks/LockBackend.h"
#include "database/locks/LockManager.h"
#include "database/locks/LockRegistry.h"

#include <QMutex>
#include <functional>
#include <memory>

namespace kor {

class RegistryLockManager : public LockManager
{
public:
    explicit RegistryLockManager(std::unique_ptr<LockBackend> backend);

    LockOwnerId newOwner() override;
    void releaseOwner(LockOwnerId owner) override;

    LockResult openCompany(LockOwnerId owner, LockMode mode, RetryPolicy retry) override;
    void closeCompany(LockOwnerId owner) override;

    LockResult openTable(LockOwnerId owner, int table, LockMode mode, RetryPolicy retry) override;
    void closeTable(LockOwnerId owner, int table) override;

    LockResult lockRecord(LockOwnerId owner, int table, const QByteArray &key, RetryPolicy retry) override;
    void unlockRecord(LockOwnerId owner, int table, const QByteArray &key) override;

    LockResult lockTable(LockOwnerId owner, int table, RetryPolicy retry) override;
    void unlockTable(LockOwnerId owner, int table) override;

    LockResult lockTableForStore(LockOwnerId owner, int table, RetryPolicy retry) override;
    void unlockTableForStore(LockOwnerId owner, int table) override;
    LockResult checkConnection(bool askServer) override;

private:
    // Takes back what the process held when the backend lost its locks
    // (with `connect`; else only refuses when an operation held tables);
    // called with m_mutex held.
    LockResult recoverLocks(bool connect);
    // One attempt; called with m_mutex held.
    LockResult acquire(LockOwnerId owner, const LockResource &resource, LockMode mode);
    void release(LockOwnerId owner, const LockResource &resource, std::optional<LockMode> mode);
    // Tries `attempt` (which locks m_mutex itself) under the retry policy;
    // the mutex is never held while waiting.
    LockResult withRetry(const RetryPolicy &retry, const std::function<LockResult()> &attempt);
    LockResult single(LockOwnerId owner, const LockResource &resource, LockMode mode, RetryPolicy retry);

    QMutex m_mutex;
    LockRegistry m_registry;
    std::unique_ptr<LockBackend> m_backend;
    LockOwnerId m_lastOwner = 0;
};

} // namespace kor
