// The state and typing rules of the account search and sub-account search
// pick lists: the order, the caller's base filter with the type choice, the
// incremental search that moves the list or refuses the character, and the
// choice read back by the caller.
#pragma once

#include "database/PagedRecords.h"

#include <optional>

namespace kor {

enum class AccountSearchOrder
{
    Number, // index "GLAccount", exact text order
    Name    // index "AccountName1", ignoring case
};

class AccountSearch
{
public:
    explicit AccountSearch(Database &db);

    PagedRecords &rows() { return m_rows; }
    int currentRow() const { return m_current; }
    // A row of the list (clicks and arrow keys); -1 when the list is empty.
    void setCurrentRow(int row);
    const Record *currentRecord() const;

    void setBaseFilter(const QString &filter);
    const QString &baseFilter() const { return m_baseFilter; }
    // The type drop-down: 1 Asset .. 5 Equity, 0 for no choice.
    void setTypeFilter(int accountType);
    int typeFilter() const { return m_type; }
    // What the list is limited to: the base filter, the type, both, or nothing.
    QString filter() const;

    void setOrder(AccountSearchOrder order);
    AccountSearchOrder order() const { return m_order; }

    void SetCurrentAccountID(int accountId);
    void SetCurrentAccountNo(const QString &accountNo);

    // The find boxes: `text` is the box's text with the new character. Moves
    // to the first account whose number (exact case) or name (ignoring case)
    // begins with it and returns true; false (beep, refuse the character)
    // when none does. Switches the order first when needed.
    bool searchNumber(const QString &text);
    bool searchName(const QString &text);

    int ChosenAccountID() const;
    QString ChosenAccountNo() const;

private:
    void reselect();
    bool moveToFirstMatch(const QString &condition, const QString &prefix);

    Database &m_db;
    PagedRecords m_rows;
    QString m_baseFilter;
    int m_type = 0;
    AccountSearchOrder m_order = AccountSearchOrder::Number;
    int m_current = -1;
};

class SubAccountSearch
{
public:
    explicit SubAccountSearch(Database &db);

    PagedRecords &rows() { return m_rows; }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    const Record *currentRecord() const;

    // Level 1..3: table GLAcSub n; the list moves to its first row.
    void setLevel(int level);
    int level() const { return m_level; }
    QString caption() const;

    void SetCurrentSubAccount(std::optional<int> subAccountId);

    // The check box: whether the line gets a sub-account at this level.
    bool used() const { return m_used; }
    void setUsed(bool used) { m_used = used; }

    // Code (exact case, order "SubAccount") and name (ignoring case, order
    // "SubAccountName1") searches; a match also checks the box.
    bool searchCode(const QString &text);
    bool searchName(const QString &text);
    bool byName() const { return m_byName; }

    std::optional<int> ChosenSubAccount() const;

private:
    void reselect(bool byName);
    bool moveToFirstMatch(const QString &condition, const QString &prefix);

    Database &m_db;
    PagedRecords m_rows;
    int m_level = 1;
    bool m_byName = false;
    bool m_used = false;
    int m_current = -1;
};

// "(AccountType = n)": the base filter a list passes when it shows one type.
QString accountTypeCondition(int accountType);

} // namespace kor
