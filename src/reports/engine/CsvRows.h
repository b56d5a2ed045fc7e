// Any report as CSV: a header row of the report's column captions, then one
// row per printed detail or group line, the summary line last; amounts exact
// (Money::toExactString), dates as yyyy-MM-dd, so a spreadsheet reads the
// figures the page shows. Each report hands out its own rows; this writes them.
#pragma once

#include <QIODevice>
#include <QStringList>

#include <functional>

namespace kor {

struct CsvRows
{
    QStringList header;
    // The next row into `fields`; false at the end.
    std::function<bool(QStringList &fields)> next;
};

// One line without its end: a field holding a comma, a double quote, a line
// break or outer spaces goes between double quotes with its quotes doubled.
QString csvLine(const QStringList &fields);
// Writes the header and every row as UTF-8 lines ended by CR LF; the number
// of rows after the header, or -1 when the device refused a write.
qint64 writeCsv(QIODevice &out, CsvRows &rows);

} // namespace kor
