// Text fields of the delimited export files that GL Totals and GL History write.
#pragma once

#include <QString>
#include <QStringView>

namespace kor {

// Empty text is written as nothing; any other text between double quotes,
// each double quote inside it doubled: a "b" -> "a ""b""".
QString QuoteExportText(QStringView text);

} // namespace kor
