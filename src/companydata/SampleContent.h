// The constant content of the sample company, shared by its loader's files.
#pragma once

#include "companydata/SampleData.h"

#include <QString>
#include <vector>

namespace kor::sample {

struct Account
{
    int id;
    const char *number;
    const char *name; // generic name
};
const std::vector<Account> &accounts();
int accountTypeOf(const QString &number);
// A generic text with the region's currency and tax names.
QString regional(QString text, SampleRegion region);

struct StatementLine
{
    int stmt;
    int lineNo;
    int seq;
    const char *heading;
    const char *type;
    std::vector<std::pair<const char *, const char *>> ranges; // from, to (nullptr: single account)
    std::vector<int> totals;                                   // Seq of the totals it adds into
};
const std::vector<StatementLine> &statementLines();

// (GLAccountID, whole amount per period) of the budget rows.
const std::vector<std::pair<int, int>> &budgetPerPeriod();

} // namespace kor::sample
