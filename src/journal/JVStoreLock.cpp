/*
 * Pairs one lock with one transaction: the lock is taken first, and both the failure path and the
 * destructor end the transaction before giving the lock back. Which lock that is depends on
 * m_edited, a record lock when it is set and the table's store lock otherwise.
 */
#include "journal/JVStoreLock.h"

namespace kor {

JVStoreLock::JVStoreLock(Database &db, LockOwnerId owner, const Record *edited)
    : m_db(db), m_owner(owner), m_table(tableNumber(Database::layout(u"JV")))
{
    if (edited) {
        m_db.beginEdit(*edited, m_owner);
        m_edited = *edited;
    } else {
        const LockResult lock = m_db.locks().lockTableForStore(m_owner, m_table);
        if (lock.status == LockStatus::Refused) throw tableLockedError(u"JV");
        if (!lock.granted()) throw DbError(DbErrorKind::Other, lock.message, QStringLiteral("JV"));
    }
    try {
        m_tx = std::make_unique<Database::Transaction>(m_db);
        m_rules = PeriodRules::fromCompany(m_db.findByKey(u"Company", {1}));
    } catch (...) {
        // C++ runs no destructor for an object whose constructor throws, so both are given back
        // here.
        m_tx.reset();
        unlock();
        throw;
    }
}

JVStoreLock::~JVStoreLock()
{
    m_tx.reset();
    unlock();
}

void JVStoreLock::unlock()
{
    if (m_edited)
        m_db.endEdit(*m_edited, m_owner);
    else
        m_db.locks().unlockTableForStore(m_owner, m_table);
}

QString JVStoreLock::refusal(int year, int period) const
{
    // A one-unit balance passes the amount checks: only the period is asked.
    const JVCheckResult r =
        checkJVHeader(m_rules, year, period, Money::fromUnits(1), Money::fromUnits(-1), true);
    return r.outcome == JVCheck::Refused ? r.message : QString();
}

void JVStoreLock::commit()
{
    m_tx->commit();
}

} // namespace kor
