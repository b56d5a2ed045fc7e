/*
 * Grants and releases company, table and record locks for several owners inside one process, on
 * top of a backend that holds one mode per resource for the whole process. Requests run through
 * acquire and releases through release, both under m_mutex: the registry works out the mode the
 * process needs, and the backend is called when that differs from the current one. After a lost
 * connection the registry still knows what was held, which is what recoverLocks hands back to the
 * backend. Refused means that trying again may help and is what withRetry repeats; Failed ends the
 * attempts at once.
 */
#include "database/locks/RegistryLockManager.h"

#include <QMutexLocker>
#include <QtDebug>
#include <thread>

namespace kor {

namespace {

LockResult badTable(int table)
{
    return {LockStatus::Failed, QStringLiteral("Invalid table number %1 for locking").arg(table)};
}

bool validTable(int table)
{
    // Both ends are allowed: table 0 and maxLockTable itself are valid.
    return table >= 0 && table <= maxLockTable;
}

// What the user is told when a lock is refused, whoever holds it.
QString refusal(const LockResource &resource, LockMode mode)
{
    // A shared request is turned away by an exclusive holder, an exclusive one by a holder of
    // either mode, so the text follows the mode asked for, not the one held.
    const bool exclusive = mode == LockMode::Exclusive;
    switch (resource.kind) {
    case LockResourceKind::CompanyOpen:
        return exclusive ? QStringLiteral("The company is in use by another user or window.")
                         : QStringLiteral("The company is in exclusive use by another user or window.");
    case LockResourceKind::TableOpen:
        return exclusive ? QStringLiteral("Table %1 is in use by another user or window.").arg(resource.table)
                         : QStringLiteral("Table %1 is in exclusive use by another user or window.")
                               .arg(resource.table);
    case LockResourceKind::TableWrite:
        return exclusive
                   ? QStringLiteral("Table %1 is being updated by another user or window.")
                         .arg(resource.table)
                   : QStringLiteral("Table %1 is locked by another user or window.").arg(resource.table);
    case LockResourceKind::Record:
        return QStringLiteral("The record of table %1 is locked by another user or window.")
            .arg(resource.table);
    }
    return {};
}

} // namespace

RegistryLockManager::RegistryLockManager(std::unique_ptr<LockBackend> backend) : m_backend(std::move(backend))
{
}

LockOwnerId RegistryLockManager::newOwner()
{
    QMutexLocker lock(&m_mutex);
    // Incremented before use: the first owner is 1, and the initial 0 is not handed out.
    return ++m_lastOwner;
}

LockResult RegistryLockManager::acquire(LockOwnerId owner, const LockResource &resource, LockMode mode)
{
    m_backend->noticeLoss();
    if (!m_backend->lostLocksError().isEmpty()) {
        // The locks went with the lock connection. They count as held again
        // only once every one of them is taken back; until then every
        // request fails, so nothing goes on as if it held them.
        const LockResult recovered = recoverLocks(true);
        if (!recovered.granted()) return recovered;
    }

    const std::optional<HeldMode> needed = m_registry.modeWith(resource, owner, mode);
    // Another owner in this process stands in the way, so the refusal is given without asking the
    // backend.
    if (!needed) return {LockStatus::Refused, refusal(resource, mode)};
    const HeldMode current = m_registry.processMode(resource);
    // If one owner already holds a resource shared and a second asks for shared, the process mode
    // does not change and the backend is not called.
    if (*needed != current) {
        LockResult result = m_backend->change(resource, current, *needed);
        if (!result.granted()) {
            // Refused gets the same text as a conflict inside the process; a Failed result keeps
            // the backend's own message.
            if (result.status == LockStatus::Refused) result.message = refusal(resource, mode);
            return result;
        }
    }
    // Recorded only after the backend has agreed, so a refused request leaves no hold to undo.
    m_registry.add(resource, owner, mode, *needed);
    return LockResult::ok();
}

void RegistryLockManager::release(LockOwnerId owner, const LockResource &resource,
                                  std::optional<LockMode> mode)
{
    // Read before the hold is removed, since the backend needs both the old and the new mode.
    const HeldMode current = m_registry.processMode(resource);
    const HeldMode needed = m_registry.remove(resource, owner, mode);
    // While the locks are lost the backend has nothing to give back, but the registry still drops
    // the hold. That way an operation stopped by recoverLocks can clear its exclusive holds, after
    // which recovery is no longer blocked by them.
    if (needed != current && m_backend->lostLocksError().isEmpty()) {
        const LockResult result = m_backend->change(resource, current, needed);
        if (!result.granted()) qWarning().noquote() << "Releasing a lock failed:" << result.message;
    }
    m_registry.setProcessMode(resource, needed);
}

LockResult RegistryLockManager::withRetry(const RetryPolicy &retry,
                                          const std::function<LockResult()> &attempt)
{
    LockResult result = attempt();
    // The first attempt is not counted as a retry: with retries at 3 there are up to four attempts
    // and three pauses. The calling thread sleeps through the pauses.
    for (int i = 0; i < retry.retries && result.status == LockStatus::Refused; ++i) {
        std::this_thread::sleep_for(retry.interval);
        result = attempt();
    }
    return result;
}

LockResult RegistryLockManager::single(LockOwnerId owner, const LockResource &resource, LockMode mode,
                                       RetryPolicy retry)
{
    return withRetry(retry, [&] {
        QMutexLocker lock(&m_mutex);
        return acquire(owner, resource, mode);
    });
}

void RegistryLockManager::releaseOwner(LockOwnerId owner)
{
    QMutexLocker lock(&m_mutex);
    for (const LockResource &resource : m_registry.resourcesOf(owner)) {
        // An owner can still hold a resource after one release, for instance its table-write lock
        // while several records are locked, so this repeats until nothing is left.
        while (m_registry.holds(resource, owner))
            release(owner, resource, std::nullopt);
    }
}

LockResult RegistryLockManager::openCompany(LockOwnerId owner, LockMode mode, RetryPolicy retry)
{
    return single(owner, LockResource::company(), mode, retry);
}

void RegistryLockManager::closeCompany(LockOwnerId owner)
{
    QMutexLocker lock(&m_mutex);
    release(owner, LockResource::company(), std::nullopt);
}

LockResult RegistryLockManager::openTable(LockOwnerId owner, int table, LockMode mode, RetryPolicy retry)
{
    if (!validTable(table)) return badTable(table);
    return single(owner, LockResource::tableOpen(table), mode, retry);
}

void RegistryLockManager::closeTable(LockOwnerId owner, int table)
{
    if (!validTable(table)) return;
    QMutexLocker lock(&m_mutex);
    release(owner, LockResource::tableOpen(table), std::nullopt);
}

LockResult RegistryLockManager::lockRecord(LockOwnerId owner, int table, const QByteArray &key,
                                           RetryPolicy retry)
{
    if (!validTable(table)) return badTable(table);
    const LockResource write = LockResource::tableWrite(table);
    const LockResource record = LockResource::record(table, key);
    // Both locks are taken in one attempt under one hold of the mutex, and each retry starts again
    // from the table-write lock.
    return withRetry(retry, [&] {
        QMutexLocker lock(&m_mutex);
        // The shared table-write lock keeps a whole-table lock out while the
        // record is edited; without the record it must not stay behind.
        LockResult result = acquire(owner, write, LockMode::Shared);
        if (!result.granted()) return result;
        result = acquire(owner, record, LockMode::Exclusive);
        if (!result.granted()) release(owner, write, LockMode::Shared);
        return result;
    });
}

void RegistryLockManager::unlockRecord(LockOwnerId owner, int table, const QByteArray &key)
{
    if (!validTable(table)) return;
    QMutexLocker lock(&m_mutex);
    const LockResource record = LockResource::record(table, key);
    // Without this check, unlocking a record that the owner does not hold would still give up a
    // shared table-write lock, one that another record or a store may depend on.
    if (!m_registry.holds(record, owner)) return;
    // The record goes first, so the table-write lock covers it until the end and no whole-table
    // lock gets in between.
    release(owner, record, LockMode::Exclusive);
    release(owner, LockResource::tableWrite(table), LockMode::Shared);
}

LockResult RegistryLockManager::lockTable(LockOwnerId owner, int table, RetryPolicy retry)
{
    if (!validTable(table)) return badTable(table);
    return single(owner, LockResource::tableWrite(table), LockMode::Exclusive, retry);
}

void RegistryLockManager::unlockTable(LockOwnerId owner, int table)
{
    if (!validTable(table)) return;
    QMutexLocker lock(&m_mutex);
    // The same resource is taken shared by lockRecord and lockTableForStore, so the mode says
    // which kind of hold ends.
    release(owner, LockResource::tableWrite(table), LockMode::Exclusive);
}

LockResult RegistryLockManager::lockTableForStore(LockOwnerId owner, int table, RetryPolicy retry)
{
    if (!validTable(table)) return badTable(table);
    // Shared, so stores and record edits can run side by side while lockTable is kept out.
    return single(owner, LockResource::tableWrite(table), LockMode::Shared, retry);
}

void RegistryLockManager::unlockTableForStore(LockOwnerId owner, int table)
{
    if (!validTable(table)) return;
    QMutexLocker lock(&m_mutex);
    release(owner, LockResource::tableWrite(table), LockMode::Shared);
}

LockResult RegistryLockManager::recoverLocks(bool connect)
{
    const std::vector<std::pair<LockResource, HeldMode>> holds = m_registry.processHolds();
    // An exclusive hold on the company or a table cannot simply be taken back, because others may
    // have changed the data in between. Shared holds and record locks do not stop recovery.
    for (const auto &[resource, mode] : holds)
        if (mode == HeldMode::Exclusive && resource.kind != LockResourceKind::Record)
            return {
                LockStatus::Failed,
                QStringLiteral("The connection to %1 was lost in the middle of an operation that held the "
                               "company's tables (posting, unposting, year-end, pack), so it was stopped; "
                               "what it had not yet saved was not stored. Run it again.")
                    .arg(m_backend->where())};
    if (!connect) return LockResult::ok(); // only the question whether an operation must stop
    return m_backend->recover(holds);
}

LockResult RegistryLockManager::checkConnection(bool askServer)
{
    QMutexLocker lock(&m_mutex);
    // Tells a loss known from earlier apart from one found by this call, which is recovered at
    // once even when askServer is false.
    const bool lostBefore = !m_backend->lostLocksError().isEmpty();
    if (!lostBefore) {
        if (askServer)
            m_backend->probe();
        else
            m_backend->noticeLoss();
        if (m_backend->lostLocksError().isEmpty()) return LockResult::ok();
    } else if (!askServer) {
        // Known lost and not yet taken back: reads go on without connecting
        // again for each one; the next lock request tries. An operation that
        // held tables still stops.
        const LockResult operation = recoverLocks(/*connect=*/false);
        // Refused with no text means the locks are still missing but no operation has to stop.
        return operation.status == LockStatus::Failed ? operation : LockResult{LockStatus::Refused, {}};
    }
    // Taking the locks back at once leaves other users the least time to
    // take them.
    return recoverLocks(true);
}

} // namespace kor
