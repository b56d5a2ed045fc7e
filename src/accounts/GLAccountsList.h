// The GL Accounts list window (frmGLAccounts) without widgets: the level
// shown (accounts or a sub-account list), its order, the account filter and
// caption, positioning, refresh, delete with its reference checks, and the
// checks in front of New, Edit, Find, Print, Totals and History.
#pragma once

#include "accounts/AccountsFilter.h"
#include "accounts/ChartOfAccounts.h"
#include "database/PagedRecords.h"
#include "session/CompanyContext.h"
#include "session/PrinterCheck.h"
#include "session/Prompts.h"

#include <optional>

namespace kor {

// Which dialog New or Edit opens: the level's table and the record's ID
// (nothing for a new record).
struct EditTarget
{
    ChartLevel level;
    std::optional<int> id;
};

// What the Find Account dialog is handed.
struct FindRequest
{
    QString baseFilter; // the list's filter expression when filtered
    QChar firstKey;     // the typed character, or QChar()
};

class GLAccountsList
{
public:
    GLAccountsList(CompanyContext &company, Prompts &prompts);
    ~GLAccountsList();

    PagedRecords &rows() { return m_rows; }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    const Record *currentRecord() const;

    ChartLevel level() const { return m_level; }
    void SetLevel(int level);
    bool sortedByName() const { return m_byName; }
    void SortByName(bool byName);
    QString caption() const;

    const AccountsFilter &filter() const { return m_filter; }
    bool filtered() const { return !m_filter.isEmpty(); }
    // The filter dialog's OK: keeps the settings and runs the show step.
    void ApplyFilter(const AccountsFilter &filter);
    // Opening from the menu: back to Main, unfiltered.
    void ResetForMenu();
    // Shows the first record.
    void ShowStep();
    // F5: reads the list again, staying on the current record when it is still there.
    void Refresh();
    // Moves to the record with this ID of the level shown; false when not listed.
    bool Position(int id);
    // A dialog saved a record of `level`: the shared lookups read that table
    // again and, when the list shows that level, it re-reads and moves to it.
    void Saved(ChartLevel level, int id);

    // The order and filter the printed list uses.
    AccountListView view() const;

    std::optional<EditTarget> NewTarget() const { return EditTarget{m_level, std::nullopt}; }
    EditTarget Edit();
    // Asks, checks references, deletes; true when the record was deleted
    // (the shared lookups then read the table again).
    bool Remove();

    // The account-level commands; on a sub-account level they show their
    // "may be added in a future version" message and return nothing/false.
    std::optional<FindRequest> Find(QChar firstKey = {});
    // After the Find Account dialog returned an account.
    void FoundAccount(int glAccountId);
    std::optional<AccountListView> Print(PrintingSystem &printing);
    bool Totals();
    bool History();
    bool FilterAvailable();
    // Typing a character in the grid opens Find only on the account list.
    bool TypingOpensFind() const { return m_level.isMain(); }

private:
    void Reselect();
    void ChartChanged(ChartLevel level);
    bool AccountLevelOnly(const char *feature);

    CompanyContext &m_company;
    Prompts &m_prompts;
    PagedRecords m_rows;
    ChartLevel m_level;
    bool m_byName = false;
    bool m_subByName = false;
    AccountsFilter m_filter;
    int m_current = -1;
    LockOwnerId m_owner = 0;
};

} // namespace kor
