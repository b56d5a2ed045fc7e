// Creates unposted GL JVs from a CSV file through the JV window's checks:
// every JV is stored, or none when any JV is refused.
#pragma once

#include "database/Database.h"

namespace kor {

struct JVImportRefusal
{
    int line; // the file line the refusal concerns
    QString message;
};

struct JVImportResult
{
    int jvs = 0;
    int lines = 0;
    std::vector<JVImportRefusal> refused;
    QString fileError;
};

// Columns, named by the header row: JV (groups the lines of one JV), Period,
// Year, Date (YYYY-MM-DD), Description, AutoReverse (optional, 1/0),
// GLAccount, Sub1, Sub2, Sub3 (optional codes), Amount (plain decimal,
// debit positive). Header values come from each JV's first line.
JVImportResult ImportJVs(Database &db, const QString &csvText, bool acceptWarnings);

} // namespace kor
