// The GL History export: a line of the 15 column names, then one line per
// history record with the amount in its shortest plain form.
#pragma once

#include "database/Database.h"

#include <QLocale>

namespace kor {

class AccountTexts;
struct GLHistoryFilter;

QString glHistoryExportHeader(QChar separator);
QString glHistoryExportLine(const Record &line, AccountTexts &texts, QChar separator,
                            const QLocale &locale = QLocale::system());

// Writes the export of every record under the filter, in the list's order,
// reading it page by page. Throws ExportError.
void writeGLHistoryExport(Database &db, const GLHistoryFilter &filter, AccountTexts &texts,
                          const QString &path);

} // namespace kor
