// Posting moves every unposted JV into the ledger: history records, period
// totals, and the JV marked posted; an Auto-Reverse JV is reversed in the
// next period by the same run. Unposting takes one posted GL JV back out.
#pragma once

#include "database/Database.h"

#include <functional>

namespace kor {

// Asked when a table lock cannot be had: true tries again, false gives up.
using LockRetry = std::function<bool(const QString &message)>;

// A JV posting left unposted, and why.
struct NotPosted
{
    QString jv;     // "JV 1001 (3/2004)"
    QString reason; // "its lines do not balance", ...
};

struct PostingResult
{
    int posted = 0;
    qint64 historyRecords = 0;
    // JVs only an interrupted edit or another program can leave unpostable:
    // lines that do not balance, a line without an account, an invalid
    // period, amounts a period total cannot hold. Nothing of them is written.
    std::vector<NotPosted> notPosted;
};

class JVPosting
{
public:
    // `owner` is the window or run that holds the table locks.
    JVPosting(Database &db, LockOwnerId owner) : m_db(db), m_owner(owner) {}

    // JVs whose Posted is false; an empty Posted is neither counted nor posted.
    qint64 countUnposted();

    // Posts every unposted JV. Locks JV, then GLActual, asking `retry` when
    // a lock is refused (giving up throws the lock error, nothing changed).
    // JVs are posted whole: a failure or crash leaves each JV either fully
    // posted or not at all. `progress(done, total)` follows the run.
    PostingResult postAll(const LockRetry &retry, const std::function<void(int, int)> &progress = {});

    // Unposts one posted GL JV of an open year: deletes its history (or,
    // when its history cannot be found by JVID, appends reversing records)
    // and takes its amounts back out of the totals, in one transaction.
    void unpost(int jvId, const LockRetry &retry);
    // Why a posted JV cannot be unposted (not a GL JV, or of a closed
    // year), or empty when it can: the JV window's unpost button follows it.
    QString unpostRefusal(const Record &jv);
    // Why a posted JV cannot be unposted because a bank reconciliation
    // cleared its history, naming the reconciliation; empty when none did.
    // Told only when unposting is tried, so the user reads the reason.
    QString clearedRefusal(const Record &jv);

    static QString lockJVsMessage() { return tableLockRefusal(u"JV"); }
    static QString lockActualMessage() { return tableLockRefusal(u"GLActual"); }

private:
    void lockWithRetry(const QString &table, const QString &message, const LockRetry &retry);

    Database &m_db;
    LockOwnerId m_owner;
};

} // namespace kor
