// Year-end: carries the fiscal year's closing balances into the next year's
// opening balances. Balance-sheet accounts carry their balance; revenue and
// expense close to zero into the retained earnings account, whose row without
// sub-accounts receives the year's result plus its own balance.
#pragma once

#include "common/Error.h"
#include "database/Database.h"

#include <functional>

namespace kor {

// A refusal the user must mend first (unposted documents, no or several
// retained earnings accounts): nothing was changed.
class YearEndRefusal : public Error
{
public:
    explicit YearEndRefusal(QString message) : Error(Kind::Refusal, std::move(message)) {}
};

struct YearEndResult
{
    // GLActual rows of the fiscal year that were carried forward.
    int carried = 0;
    // The retained earnings account's new opening balance (ten-thousandths);
    // empty when there was nothing to carry.
    std::optional<qint64> retainedEarnings;
};

class YearEnd
{
public:
    // `owner` holds the JV and GLActual table locks for the run.
    YearEnd(Database &db, LockOwnerId owner) : m_db(db), m_owner(owner) {}
    YearEnd(const YearEnd &) = delete;
    YearEnd &operator=(const YearEnd &) = delete;

    // Locks JV, then GLActual (posting's order) for the run; throws the
    // database's lock error (TableLocked) when another job holds either,
    // nothing changed. The JV lock keeps every writer of JVs out (imports,
    // the JV window, copies and posting store under it), so no JV of the
    // year can appear between the check for unposted JVs and the close.
    // The locks go back, GLActual first, with unlock() or when the run
    // ends, an error having left it early included.
    void lock();
    void unlock();

    // Runs the checks and the carry-forward of `fiscalYear` into the next
    // year under the lock taken by lock(). The checks and the whole
    // carry-forward are one transaction: a failure or a crash leaves the
    // next year's opening balances all as they were or all new. `label` is
    // told each step's text, `progress(done, total)` follows the rows.
    // `close`, when given, stores the company record that moves the fiscal
    // year forward; it runs inside the same transaction, after the
    // company's fiscal year was found still to be `fiscalYear`, so the
    // check, the carry-forward and the close land together or not at all.
    YearEndResult run(int fiscalYear, const std::function<void(const QString &)> &label = {},
                      const std::function<void(int, int)> &progress = {},
                      const std::function<void()> &close = {});

    static QString checkingLabel() { return QStringLiteral("Checking data..."); }
    static QString carryLabel() { return QStringLiteral("GL: Carry forward balances, etc."); }

private:
    void checkUnposted(int fiscalYear);
    int retainedEarningsAccount();

    Database &m_db;
    LockOwnerId m_owner;
    // Declared in the order taken: GLActual's goes back first.
    Database::LockGuard m_jvLock;
    Database::LockGuard m_actualLock;
};

// Closes `fiscalYear` for good: takes the locks, carries the year forward
// again and runs `storeCompany` (the company record with the next fiscal
// year) in one transaction. Returns the refusal's text (nothing changed),
// empty when closed; throws DbError, lock errors included.
QString closeFiscalYear(Database &db, int fiscalYear, const std::function<void()> &storeCompany,
                        YearEndResult *result = nullptr);

} // namespace kor
