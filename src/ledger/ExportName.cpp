#include "ledger/ExportName.h"

#include <QFileInfo>

namespace kor {

QString exportPathOfType(const QString &path, const QString &chosenFilter)
{
    if (!QFileInfo(path).suffix().isEmpty()) return path;
    // No type chosen (a dialog that reports none) is the first one offered.
    const bool text = chosenFilter.contains(QLatin1String("*.txt"));
    return path + (text ? QStringLiteral(".txt") : QStringLiteral(".xls"));
}

} // namespace kor
