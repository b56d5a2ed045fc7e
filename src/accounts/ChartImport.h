// Imports accounts or sub-accounts from a CSV file through the dialogs'
// own rules: all rows are stored, or none when any row is refused. Rows go
// into the transaction as they are read, so the file's size costs no memory.
#pragma once

#include "accounts/ChartOfAccounts.h"

#include <QIODevice>

namespace kor {

struct ImportRefusal
{
    int line;
    QString message;
};

struct ChartImportResult
{
    int stored = 0;
    std::vector<ImportRefusal> refused;  // empty when everything was stored
    std::vector<ImportRefusal> warnings; // names cut to their field, stored cut
    QString fileError;                   // the file itself could not be read
};

// The header row names the columns in any order, each once. Accounts:
// GLAccount, AccountName, AccountType (1-5 or its caption), and optionally
// RetainedEarnings, Suspended, Notes. Sub-accounts: SubAccount,
// SubAccountName and optionally Suspended. A code longer than its field or
// holding a control character is refused; a longer name is cut, with a
// warning.
ChartImportResult importChart(Database &db, ChartLevel level, QIODevice &csv);
ChartImportResult importChart(Database &db, ChartLevel level, const QString &csvText);

} // namespace kor
