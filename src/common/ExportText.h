// Text fields of the delimited export files (Parts 5.1, 5.2).
#pragma once

#include <QString>
#include <QStringView>

namespace kor {

// Empty text is written as nothing; any other text between double quotes,
// each double quote inside it doubled: a "b" -> "a ""b""".
QString QuoteExportText(QStringView text);

} // namespace kor
