// The account list's filter (frmGLAccountsFilter): a type and a Suspended
// choice, and the expression that the list, Find and the printed list share.
#pragma once

#include <QString>

namespace kor {

struct AccountsFilter
{
    enum class Suspended
    {
        Yes,
        No,
        All
    };
    int type = 0; // 0 any type, else 1 Asset .. 5 Equity
    Suspended suspended = Suspended::All;

    // No type and "All": the list is not filtered.
    bool isEmpty() const { return type == 0 && suspended == Suspended::All; }
    // "(AccountType = n)" joined by " AND " to "(Suspended = true)" or
    // "(Suspended IS NOT TRUE)"; empty when isEmpty(). An SQL condition over
    // GLAccnt written by the program; it never holds user text.
    QString expression() const;
    bool operator==(const AccountsFilter &) const = default;
};

// The GLAccnt index of the list's order: by name or by account number.
QString accountListIndex(bool byName);

// What the printed account list needs of the list window: its order and its
// filter, as shown at the moment Print was chosen.
struct AccountListView
{
    QString index;            // "GLAccount" (number order) or "AccountName1" (name order)
    QString filterExpression; // AccountsFilter::expression(); empty when not filtered
    bool filtered = false;
};

} // namespace kor
