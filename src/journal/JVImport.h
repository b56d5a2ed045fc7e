// Creates unposted GL JVs from a CSV file through the JV window's checks:
// every JV is stored, or none when any JV is refused. The file is read
// twice, a row at a time: once to check every JV, once to store them, so
// its size costs no memory.
#pragma once

#include "database/Database.h"

#include <QIODevice>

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
    std::vector<JVImportRefusal> warnings; // descriptions cut to their field, stored
    QString fileError;
};

// Columns, named by the header row, each once: JV (a key grouping the
// lines of one JV, which follow each other), Period, Year, Date
// (YYYY-MM-DD), Description, AutoReverse (optional; 1/0, true/false,
// yes/no), GLAccount, Sub1, Sub2, Sub3 (optional codes), Amount (plain
// decimal, debit positive, never empty). The header values come from a
// JV's first line; a later line leaves them empty or repeats them.
// `csv` must be seekable (a file or a buffer).
JVImportResult importJVs(Database &db, QIODevice &csv, bool acceptWarnings);
JVImportResult importJVs(Database &db, const QString &csvText, bool acceptWarnings);

} // namespace kor
