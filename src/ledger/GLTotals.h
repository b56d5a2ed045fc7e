// The row set of the GL Totals window and report: every account with its
// GLActual rows (an account without rows once, with empty year and cells),
// the sub-account codes and names of each row, and the period columns as
// balances or net changes.
#pragma once

#include "common/Money.h"
#include "database/Database.h"

#include <array>
#include <optional>
#include <vector>

namespace kor {

enum class GLTotalsData
{
    Auto, // net change for Revenue and Expense, balance for the rest
    Balance,
    NetChange
};

enum class GLTotalsOrder
{
    AccountNo, // number, then the sub-account codes, then year
    Name       // name, then the sub-account names, then year
};

// The filter dialog's result: nothing set means unfiltered.
struct GLTotalsFilter
{
    std::optional<int> accountType; // 1..5
    std::optional<int> year;
    bool active() const { return accountType || year; }
};

using PeriodAmounts = std::array<std::optional<Money>, 12>;

struct GLTotalsRow
{
    int GLAccountID = 0;
    QString GLAccount;
    QString AccountName;
    int AccountType = 0;
    std::array<std::optional<int>, 3> SubAccountID;
    std::array<QString, 3> SubAccount;     // codes; empty where the level is empty
    std::array<QString, 3> SubAccountName; // names
    std::optional<int> GLYear;             // empty for an account without rows
    std::optional<Money> OpeningBal;
    PeriodAmounts Amount; // Amount1..Amount12

    QString GLAccountwSubs() const;
    QString AccountNamewSubs() const;
    // The same GLActual row (or the same account without rows).
    bool sameRow(const GLTotalsRow &other) const;
};

// "&Auto (Balance or Net Change)" and the others, as the View menu shows them.
QString dataMenuText(GLTotalsData data);
// "Data: Auto (Balance or Net Change)", the report's label.
QString dataLabel(GLTotalsData data);

// Period 1..12 of a row under a data choice. Balances run from the opening
// balance with empty amounts counting as 0; a balance whose amount is empty
// and which is exactly 0 stays empty.
PeriodAmounts periodColumns(const GLTotalsRow &row, GLTotalsData data);

// Reads the rows under the filter, in the order.
std::vector<GLTotalsRow> readGLTotals(Database &db, const GLTotalsFilter &filter, GLTotalsOrder order);

} // namespace kor
