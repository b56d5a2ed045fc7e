// The name an export is written under. The save dialog offers Excel files
// (*.xls, tab-separated) and text files (*.txt, comma-separated); a name
// typed without an extension gets the one of the type chosen, so the file
// is written as that type says.
#pragma once

#include <QString>

namespace kor {

QString exportPathOfType(const QString &path, const QString &chosenFilter);

} // namespace kor
