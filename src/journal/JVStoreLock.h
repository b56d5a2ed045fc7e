// The one way a JV header is stored: under the JV table's store lock, which
// year-end and posting hold exclusively, and inside one transaction that
// reads the company's period settings afresh. A JV checked before a
// year-end closed its year is checked again here and refused, so no JV
// lands in a closed year however the two interleave.
#pragma once

#include "journal/JVRules.h"

#include <memory>
#include <optional>

namespace kor {

class JVStoreLock
{
public:
    // Takes the store lock (retrying about 1.5 s; throws the lock error),
    // then opens the transaction and reads the company's settings. For a
    // stored JV that is changed, `edited` is the header as read: its record
    // lock is taken instead, which holds the store lock too, and the header
    // is read again (RecordLocked or RecordChanged as any edit meets them).
    JVStoreLock(Database &db, LockOwnerId owner, const Record *edited = nullptr);
    // Rolls back unless committed, then gives the lock back.
    ~JVStoreLock();
    JVStoreLock(const JVStoreLock &) = delete;
    JVStoreLock &operator=(const JVStoreLock &) = delete;

    // The settings as this transaction reads them.
    const PeriodRules &rules() const { return m_rules; }
    // The period checks once more for a JV of `period`/`year` (warnings
    // were answered before): the refusal's usual text, or empty.
    QString refusal(int year, int period) const;
    void commit();

private:
    void unlock();

    Database &m_db;
    LockOwnerId m_owner;
    int m_table;
    std::optional<Record> m_edited;
    std::unique_ptr<Database::Transaction> m_tx;
    PeriodRules m_rules;
};

} // namespace kor
