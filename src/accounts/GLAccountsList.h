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
    void setLevel(int level);
    bool sortedByName() const { return m_byName; }
    void sortByName(bool byName);
    QString caption() const;

    const AccountsFilter &filter() const { return m_filter; }
    bool filtered() const { return !m_filter.isEmpty(); }
    // The filter dialog's OK: keeps the settings and runs the show step.
    void applyFilter(const AccountsFilter &filter);
    // Opening from the menu: back to Main, unfiltered.
    void resetForMenu();
    // Shows the first record.
    void showStep();
    // F5: reads the list again, staying on the current record when it is still there.
    void refresh();
    // Moves to the record with this ID of the level shown; false when not listed.
    bool position(int id);
    // A dialog saved a record of `level`: the shared lookups read that table
    // again and, when the list shows that level, it re-reads and moves to it.
    void saved(ChartLevel level, int id);

    // The order and filter the printed list uses.
    AccountListView view() const;

    std::optional<EditTarget> newTarget() const { return EditTarget{m_level, std::nullopt}; }
    EditTarget edit();
    // Asks, checks references, deletes; true when the record was deleted
    // (the shared lookups then read the table again).
    bool remove();

    // The account-level commands; on a sub-account level they show their
    // "may be added in a future version" message and return nothing/false.
    std::optional<FindRequest> find(QChar firstKey = {});
    // After the Find Account dialog returned an account.
    void foundAccount(int glAccountId);
    std::optional<AccountListView> print(PrintingSystem &printing);
    bool totals();
    bool history();
    bool filterAvailable();
    // Typing a character in the grid opens Find only on the account list.
    bool typingOpensFind() const { return m_level.isMain(); }

private:
    void reselect();
    void chartChanged(ChartLevel level);
    bool accountLevelOnly(const char *feature);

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
