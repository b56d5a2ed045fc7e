// The figures of Company at a Glance for one fiscal year, from the period
// totals alone (GLActual and GLBudget, never history): revenue and expenses
// per period beside their budget with net income, the cash accounts'
// balances at each period end, the year's largest expense accounts, and net
// income against the year before. Signs are those the reports print:
// revenue, expenses and net income as the income statement shows them on a
// net-change format (revenue and net income turned positive), balances as
// the trial balance keeps them (a debit positive).
#pragma once

#include "common/Money.h"
#include "reports/engine/CsvRows.h"

#include <array>
#include <optional>
#include <vector>

namespace kor {

class Database;

enum class ChartKind
{
    Income,   // revenue and expenses, actual beside budget, net income
    Cash,     // each cash account's balance at period ends
    Expenses, // the ten largest expense accounts and "Other"
    Compare   // net income this year and last
};
inline constexpr ChartKind AllChartKinds[] = {ChartKind::Income, ChartKind::Cash, ChartKind::Expenses,
                                              ChartKind::Compare};

// "income", "cash", "expenses", "compare": the kinds as `kor chart --kind` names them.
QString chartKindName(ChartKind kind);
std::optional<ChartKind> chartKindNamed(const QString &name);
// The chart's title on the page.
QString chartTitle(ChartKind kind, int year);

using PeriodFigures = std::array<Money, 12>;

// One line of the cash chart: a GL account and its balance at each period end.
struct CashAccount
{
    int GLAccountID = 0;
    QString number;
    QString name;
    QString label; // the bank's name (banks sharing the account joined by ", "), else the account's name
    PeriodFigures balance;
};

// One bar of the expenses chart; an empty GLAccountID is "Other".
struct ExpenseAccount
{
    std::optional<int> GLAccountID;
    QString number;
    QString name; // "Other" for the rest
    Money total;  // the year's net change
};

struct GlanceFigures
{
    int year = 0;
    PeriodFigures revenue, expenses, netIncome;
    PeriodFigures revenueBudget, expensesBudget, netIncomeBudget;
    // From the Bank table's accounts; when there is no bank, the Asset
    // accounts marked as cash (cashFromBanks false then).
    std::vector<CashAccount> cash;
    bool cashFromBanks = false;
    std::vector<ExpenseAccount> largestExpenses; // largest first, "Other" last
    PeriodFigures netIncomeLastYear;
};

// How many expense accounts the chart names before "Other".
inline constexpr int LargestExpenseCount = 10;

// `markedCash`: GLAccountIDs the user marked as cash, used when the company
// has no bank; accounts that are missing or not Asset accounts are left out.
GlanceFigures computeGlanceFigures(Database &db, int year, const std::vector<int> &markedCash);

// Whether a bank names a GL account: the cash chart then shows the banks'
// accounts and the marks are not used.
bool cashFromBanks(Database &db);

// The figures of one chart as rows: a header, then one row per period (per
// account for the expenses chart); amounts exact, a minus sign for negatives.
CsvRows glanceCsv(const GlanceFigures &figures, ChartKind kind);

} // namespace kor
