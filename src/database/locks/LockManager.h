// Locks between users of one company: record locks, whole-table write locks
// and shared/exclusive opens of a table or of the whole company. Two owners
// (windows, operations) inside one process conflict exactly like two
// processes; every lock vanishes when its process dies.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>

namespace kor {

enum class LockMode
{
    Shared,
    Exclusive
};

enum class LockStatus
{
    Granted,
    Refused, // somebody else holds a conflicting lock (after the retries)
    Failed   // the lock mechanism itself failed (I/O error, lost server connection)
};

struct LockResult
{
    LockStatus status = LockStatus::Granted;
    QString message; // for Failed: what went wrong; for Refused: what was refused

    bool granted() const { return status == LockStatus::Granted; }
    static LockResult ok() { return {}; }
};

// How long a refused lock is tried again: one try plus `retries` more,
// `interval` apart. The standard policy waits about 1.5 s in all.
struct RetryPolicy
{
    int retries = 15;
    std::chrono::milliseconds interval{100};

    static RetryPolicy standard() { return {}; }
    static RetryPolicy once() { return {0, std::chrono::milliseconds(0)}; }
};

// Where a server-mode company lives. Everything but the host and the
// database name (port, user, password, TLS) comes from libpq's own
// environment, service file and password file.
struct ServerLocation
{
    QString host;
    QString database;
};

using LockOwnerId = quint64;

class LockManager
{
public:
    virtual ~LockManager() = default;

    // Local mode: byte-range locks on `company.LCK` in the company folder
    // (created when missing). Returns nullptr and sets *error on failure.
    static std::unique_ptr<LockManager> forFolder(const QString &companyFolder, QString *error);
    // Server mode: advisory locks on a dedicated connection to the company's database.
    static std::unique_ptr<LockManager> forServer(const ServerLocation &location, QString *error);

    // Text warning that locks in this folder do not reach other machines
    // (NFS mounted nolock or local_lock, CIFS nobrl); empty when they do.
    static QString unsharedLockWarning(const QString &companyFolder);

    // A new owner: a window or an operation holding locks of its own.
    virtual LockOwnerId newOwner() = 0;
    // Drops every lock the owner holds.
    virtual void releaseOwner(LockOwnerId owner) = 0;

    // The whole company: shared by every user that has it open, exclusive
    // for backup, pack/repair and import. Exclusive over the owner's own
    // shared open converts in place; a failed conversion keeps the shared lock.
    virtual LockResult openCompany(LockOwnerId owner, LockMode mode,
                                   RetryPolicy retry = RetryPolicy::once()) = 0;
    virtual void closeCompany(LockOwnerId owner) = 0;

    // One table (numbered by its position in companyTables()). Shared by a
    // window that has it open, exclusive for number allocation and pack.
    virtual LockResult openTable(LockOwnerId owner, int table, LockMode mode,
                                 RetryPolicy retry = RetryPolicy::once()) = 0;
    virtual void closeTable(LockOwnerId owner, int table) = 0;

    // One record, named by its table and the bytes of its primary key.
    // Holds the table's write lock shared, so it conflicts with lockTable.
    virtual LockResult lockRecord(LockOwnerId owner, int table, const QByteArray &key,
                                  RetryPolicy retry = RetryPolicy::standard()) = 0;
    virtual void unlockRecord(LockOwnerId owner, int table, const QByteArray &key) = 0;

    // Whole-table write lock (posting, unposting, year-end): others may
    // still read; fails while another owner holds a record of the table.
    virtual LockResult lockTable(LockOwnerId owner, int table,
                                 RetryPolicy retry = RetryPolicy::standard()) = 0;
    virtual void unlockTable(LockOwnerId owner, int table) = 0;

    // Shared table-write lock held while a single insert or delete is stored,
    // so stores wait out a table lock held by a posting.
    virtual LockResult lockTableForStore(LockOwnerId owner, int table,
                                         RetryPolicy retry = RetryPolicy::standard()) = 0;
    virtual void unlockTableForStore(LockOwnerId owner, int table) = 0;

    // Server mode: whether the locks still stand. A lost lock connection is
    // noticed from what the server already sent, or with `askServer` by a
    // round trip (after the data connection was found lost). Lost locks are
    // taken back at once when nothing but windows' holds were lost (record
    // locks and shared opens, whose changes are checked against the stored
    // record anyway): Refused when another user took one meanwhile (the
    // next request tries again). Failed when the server cannot be reached,
    // or when an operation held a table or the company exclusively: that
    // operation's work assumed the lock throughout and must stop.
    virtual LockResult checkConnection(bool askServer)
    {
        (void)askServer;
        return LockResult::ok();
    }
};

} // namespace kor
