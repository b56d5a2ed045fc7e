/*
 * Builds the quoted field in one pass over the text; the reserved size covers the outer quotes but
 * not any doubled ones.
 */
#include "common/ExportText.h"

namespace kor {

QString QuoteExportText(QStringView text)
{
    if (text.isEmpty()) return QString();
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('"');
    for (QChar c : text) {
        if (c == QLatin1Char('"')) quoted += QLatin1Char('"');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

} // namespace kor
