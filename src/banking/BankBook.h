// The register of one bank: every posted history record of its GL account,
// oldest first, then the unposted JV lines on it, each with the balance
// after it, its cleared mark and the statement line it matched. Read a page
// at a time, so the book of an account with millions of records opens at once.
#pragma once

#include "common/Money.h"
#include "common/Period.h"
#include "database/Database.h"

#include <QDate>
#include <optional>
#include <vector>

namespace kor {

// Which part of the register: one period, or a range of dates (either end
// open), or everything.
struct BankBookFilter
{
    std::optional<FiscalPeriod> period;
    QDate from, to;
    bool active() const { return period || from.isValid() || to.isValid(); }
    QString describe() const;
};

struct BankBookRow
{
    bool posted = true;
    qint64 glHistId = 0; // posted rows
    int jvId = 0;        // 0 when the history record names no JV
    int glYear = 0, glPeriod = 0;
    QDate date;
    int jvNumber = 0;
    QString source, transType;
    QString description;
    Money amount;
    Money balance; // after this row
    // The reconciliation that cleared it (0 when none) and its statement date.
    int recnId = 0;
    QDate clearedTo;
    // The statement line matched to it, when one is.
    int bankLineId = 0;
    QDate lineDate;
    QString lineText;
};

// The bank and its GL account; a BankingError when the bank is gone or
// names no account.
struct BankBookBank
{
    int bankId = 0;
    QString bankName;
    int glAccountId = 0;
    QString glAccount, accountName;
};
BankBookBank bankBookBankOf(Database &db, int bankId);

// The posted part as a keyset selection of GLHist (oldest first).
Selection bankBookSelection(const BankBookBank &bank, const BankBookFilter &filter);
// The balance of the account before the first row the filter keeps.
Money bankBookOpening(Database &db, const BankBookBank &bank, const BankBookFilter &filter);
// The unposted JV lines on the account under the filter, in JV order
// (balances not yet set).
std::vector<BankBookRow> unpostedBankBookRows(Database &db, const BankBookBank &bank,
                                              const BankBookFilter &filter);
// The posted balance of a GL account at the end of a day.
Money bookBalanceTo(Database &db, int glAccountId, const QDate &date);
// A history record as a row (balance not yet set).
BankBookRow bankBookRowOf(const Record &history);
// Fills the cleared marks and matched statement lines of the rows.
void addBankBookMarks(Database &db, int bankId, std::vector<BankBookRow> &rows);

// The whole register, one row at a time, with running balances: what the
// report prints.
class BankBookStream
{
public:
    BankBookStream(Database &db, int bankId, BankBookFilter filter);
    const BankBookBank &bank() const { return m_bank; }
    const BankBookFilter &filter() const { return m_filter; }
    Money opening() const { return m_opening; }
    bool next(BankBookRow &row);

private:
    bool fill();

    Database &m_db;
    BankBookBank m_bank;
    BankBookFilter m_filter;
    Money m_opening, m_balance;
    Selection m_selection;
    std::optional<Record> m_after;
    bool m_historyDone = false, m_unpostedDone = false;
    std::vector<BankBookRow> m_rows;
    size_t m_next = 0;
};

} // namespace kor
