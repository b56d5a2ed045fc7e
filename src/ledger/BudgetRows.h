// The rows of the GL Budget list: every account joined with its budget rows
// and the codes and names of their sub-accounts; an account without budget
// rows gives one row with an empty year and empty amounts. Read in keyset
// pages in one of two orders under the list's filter.
#pragma once

#include "common/AccountKey.h"
#include "common/Money.h"
#include "database/Database.h"

#include <array>
#include <functional>
#include <optional>

namespace kor {

struct BudgetRow
{
    int glAccountId = 0;
    QString glAccount;
    QString accountName;
    std::optional<int> accountType;
    std::array<std::optional<int>, 3> subAccountIds;
    std::array<QString, 3> subAccountCodes;
    std::array<QString, 3> subAccountNames;
    std::optional<int> year; // empty for an account without budget rows
    // OpeningBal, then Amount1 to Amount12, as stored.
    std::array<std::optional<Money>, 13> amounts;
    // The sort keys the row was read with: the next page starts after them.
    std::vector<QVariant> sortKeys;

    AccountKey key() const { return {glAccountId, subAccountIds[0], subAccountIds[1], subAccountIds[2]}; }
    QString accountWithSubs() const;
    QString nameWithSubs() const;
};

struct BudgetListFilter
{
    std::optional<int> accountType; // 1..5
    std::optional<int> year;
    bool active() const { return accountType || year; }
};

enum class BudgetOrder
{
    Number, // account number, sub-account codes, year
    Name    // account name, sub-account names, year
};

// Reads up to `limit` rows after `after` (the sortKeys of the last row read;
// empty for the first page).
std::vector<BudgetRow> readBudgetRows(Database &db, const BudgetListFilter &filter, BudgetOrder order,
                                      const std::vector<QVariant> &after, int limit);
// Every row in order, page by page; `row` returns false to stop.
void forEachBudgetRow(Database &db, const BudgetListFilter &filter, BudgetOrder order,
                      const std::function<bool(const BudgetRow &)> &row);

} // namespace kor
