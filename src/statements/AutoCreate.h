// AutoCreate: a standard income statement or balance sheet generated from
// the chart of accounts and the accounts' types.
#pragma once

#include "statements/StatementDefinition.h"

namespace kor {

class Database;

enum class StatementKind
{
    IncomeStatement,
    BalanceSheet
};

struct ChartAccount
{
    QString number;
    QString name;
    int type = 0;
};

// Every GL account in account-number order.
std::vector<ChartAccount> readChart(Database &db);

struct GeneratedStatement
{
    StatementDefinition definition; // title, format, lines, ranges, links
    int nextSeq = 1;                // the editor's counters after the run
    int nextLineNo = 1;
};

// The title and format rules, then the lines. `accounts` in account-number
// order; N, the offset of the totals' Seq values, is their number.
GeneratedStatement generateStatement(StatementKind kind, const QString &title, const QString &format,
                                     const std::vector<ChartAccount> &accounts);

} // namespace kor
