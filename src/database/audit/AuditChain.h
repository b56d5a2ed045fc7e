// Reading the audit trail: walking its hash chain to prove it whole, and
// listing its entries newest first under the filters the list and the
// window offer.
#pragma once

#include "database/audit/AuditLog.h"

#include <QDate>
#include <functional>
#include <optional>
#include <vector>

namespace kor {

struct AuditCheck
{
    qint64 entries = 0;
    // The newest entry, as an owner can keep it.
    std::optional<AuditHead> head;
    // The newest entry the heads kept beside the company name (behind the
    // trail only when a write stopped between its commit and its anchor).
    qint64 anchoredAt = 0;
    // The first entry that was changed, removed or put out of order.
    std::optional<qint64> brokenAt;
    QString problem;
    bool whole() const { return !brokenAt; }
};

// Walks every entry in order, recomputing each hash from its content, the
// previous entry's hash and the company's key; then holds the trail against
// every head kept beside the company and against `owners`, a head the owner
// kept. A trail with no entries over books that hold records is broken.
AuditCheck verifyAuditChain(Database &db, const std::optional<AuditHead> &owners = std::nullopt);

struct AuditFilter
{
    QDate since;            // entries on or after this day (UTC); null for all
    QString user;           // ignoring case
    QString table;          // ignoring case
    std::vector<int> jvIds; // entries about any of these JVs; empty for all
};

// The JVIDs a JV number and period name: the JV as it stands, and any JV of
// that number and period the trail saw added or deleted.
std::vector<int> auditJVIds(Database &db, int jvNumber, int period, int year);

// The key text the trail gives a JV header ("JVID=12 (JV 5, 3/2004)").
QString auditJVKey(int jvId, int jvNumber, int period, int year);
QString auditJVKey(const Record &jv);

// Up to `limit` entries newest first, older than `beforeSeq` when given.
std::vector<AuditEntry> readAuditEntries(Database &db, const AuditFilter &filter,
                                         std::optional<qint64> beforeSeq, int limit);
// The entries under a filter newest first, read a page at a time as they
// are asked for, so a long trail is never held whole.
class AuditEntryStream
{
public:
    AuditEntryStream(Database &db, AuditFilter filter) : m_db(db), m_filter(std::move(filter)) {}
    // The next entry into `entry`; false at the end.
    bool next(AuditEntry &entry);

private:
    Database &m_db;
    AuditFilter m_filter;
    std::vector<AuditEntry> m_page;
    size_t m_at = 0;
    bool m_done = false;
};

// Every entry under the filter, newest first, read a page at a time.
void forEachAuditEntry(Database &db, const AuditFilter &filter,
                       const std::function<void(const AuditEntry &)> &entry);

} // namespace kor
