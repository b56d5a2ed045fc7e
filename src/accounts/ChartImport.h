// Imports accounts or sub-accounts from a CSV file through the dialogs'
// own rules: all rows are stored, or none when any row is refused.
#pragma once

#include "accounts/ChartOfAccounts.h"

namespace kor {

struct ImportRefusal
{
    int line;
    QString message;
};

struct ChartImportResult
{
    int stored = 0;
    std::vector<ImportRefusal> refused; // empty when everything was stored
    QString fileError;                  // the file itself could not be read
};

// The header row names the columns in any order. Accounts: GLAccount,
// AccountName, AccountType (1-5 or its caption), and optionally
// RetainedEarnings, Suspended, Notes. Sub-accounts: SubAccount,
// SubAccountName and optionally Suspended.
ChartImportResult ImportChart(Database &db, ChartLevel level, const QString &csvText);

} // namespace kor
