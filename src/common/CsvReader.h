// Reads comma-separated text as spreadsheets write it: fields in double
// quotes may hold commas, line breaks and doubled quotes.
#pragma once

#include <QStringList>
#include <vector>

namespace kor {

struct CsvRow
{
    int line = 0; // where the row starts in the file, from 1
    QStringList fields;
};

// Rows of the text; blank lines are skipped. An unterminated quote is an
// error reported with its line through *error.
std::vector<CsvRow> ReadCsv(const QString &text, QString *error);

} // namespace kor
