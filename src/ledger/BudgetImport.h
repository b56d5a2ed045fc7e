// Adds budget records from a CSV file through the entry dialog's checks:
// every record is stored, or none when any row is refused.
#pragma once

#include "database/Database.h"

#include <QIODevice>

namespace kor {

struct BudgetImportRefusal
{
    int line; // the file line of the refused row
    QString message;
};

struct BudgetImportResult
{
    int records = 0;
    std::vector<BudgetImportRefusal> refused;
    QString fileError;
};

// Columns, named by the header row: GLAccount, Sub1, Sub2, Sub3 (optional
// codes), Year (four digits), OpeningBal, Amount1 ... Amount12 (plain
// decimals, debit positive; empty stays empty). The direction warnings
// refuse a row unless `acceptWarnings`. The file is read a row at a time.
BudgetImportResult importBudget(Database &db, QIODevice &csv, bool acceptWarnings);
BudgetImportResult importBudget(Database &db, const QString &csvText, bool acceptWarnings);

} // namespace kor
