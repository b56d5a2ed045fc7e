// One reconciliation of a bank: the statement's date and ending balance
// against the posted history of the bank's GL account that no earlier
// reconciliation cleared. The user ticks what the statement shows; at a
// difference of 0.00 it is finished, storing BankRecn and one BankClr mark
// per ticked record together. Amounts carry the book's sign (a deposit is a
// debit, positive), and the statement balance is typed in the same sign.
#pragma once

#include "common/Money.h"
#include "database/Database.h"

#include <QDate>
#include <QSqlRecord>
#include <optional>
#include <vector>

namespace kor {

struct ReconItem
{
    qint64 glHistId = 0;
    QDate date;
    int glYear = 0;
    int glPeriod = 0;
    int jvNumber = 0;
    QString description;
    Money amount;
    // The statement line matched to the record, when one is, and its date
    // and text as the window shows them.
    std::optional<int> bankLineId;
    QDate lineDate;
    QString lineText;
};

// A record of a query whose first columns are GLHist's GLHistID, TransDate,
// GLYear, GLPeriod, JVNumber, TransDescription and Amount, in this order.
ReconItem reconItemOfRow(const QSqlRecord &row);
// Those columns of GLHist `h`, for such a query.
inline constexpr const char *ReconItemColumns =
    "h.GLHistID, h.TransDate, h.GLYear, h.GLPeriod, h.JVNumber, h.TransDescription, h.Amount";

// The last finished reconciliation of a bank.
struct ReconSummary
{
    int id = 0;
    int bankId = 0;
    QDate stmtDate;
    Money stmtBalance;
    int clearedCount = 0;
};
std::optional<ReconSummary> lastReconciliation(Database &db, int bankId);
std::optional<ReconSummary> findReconciliation(Database &db, int recnId);

// The newest imported statement's closing balance and date, where it holds them.
struct StatementEnding
{
    std::optional<Money> balance;
    QDate date;
};
StatementEnding newestStatementEnding(Database &db, int bankId);

class Reconciliation
{
public:
    // The bank's uncleared posted records up to `stmtDate`, oldest first,
    // those matched to statement lines ticked. A BankingError when the bank
    // is gone, has no GL account, or the date is not after the last
    // reconciliation's.
    static Reconciliation open(Database &db, int bankId, const QDate &stmtDate);

    int bankId() const { return m_bankId; }
    const QString &bankName() const { return m_bankName; }
    int glAccountId() const { return m_glAccountId; }
    const QDate &stmtDate() const { return m_stmtDate; }
    // The balance the last reconciliation left, 0 before the first.
    Money openingBalance() const { return m_opening; }
    std::optional<int> previousId() const { return m_previousId; }

    Money stmtBalance() const { return m_stmtBalance; }
    void setStmtBalance(Money balance) { m_stmtBalance = balance; }

    const std::vector<ReconItem> &items() const { return m_items; }
    bool ticked(size_t i) const { return m_ticked[i] != 0; }
    void setTicked(size_t i, bool on);
    void setAllTicked(bool on);
    int tickedCount() const { return m_tickedCount; }
    Money tickedTotal() const { return m_tickedTotal; }

    Money clearedBalance() const { return m_opening + m_tickedTotal; }
    Money difference() const { return m_stmtBalance - clearedBalance(); }

private:
    int m_bankId = 0;
    QString m_bankName;
    int m_glAccountId = 0;
    QDate m_stmtDate;
    Money m_opening;
    std::optional<int> m_previousId;
    Money m_stmtBalance;
    std::vector<ReconItem> m_items;
    std::vector<char> m_ticked;
    int m_tickedCount = 0;
    Money m_tickedTotal;
};

// Holds a bank for one user's reconciliation: two users (or two windows)
// cannot reconcile one bank at once. A BankingError when another holds it.
class BankReconLock
{
public:
    BankReconLock(Database &db, int bankId, LockOwnerId owner);
    ~BankReconLock();
    BankReconLock(const BankReconLock &) = delete;
    BankReconLock &operator=(const BankReconLock &) = delete;

private:
    Database &m_db;
    Record m_bank;
    LockOwnerId m_owner;
};

// Stores the reconciliation and its marks in one transaction, refused with a
// BankingError unless the difference is 0.00. The history is held by the
// table lock posting and unposting take, and the ticked records are checked
// against it (still there, still uncleared, the same amounts) before the
// commit. Returns the new BankRecnID.
int finishReconciliation(Database &db, const Reconciliation &recon, LockOwnerId owner);

// Removes the bank's last reconciliation and its marks in one transaction;
// returns what was undone. A BankingError when the bank has none.
ReconSummary undoLastReconciliation(Database &db, int bankId);

} // namespace kor
