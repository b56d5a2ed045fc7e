/*
 * Builds the QFont for a report font and hashes the font for use as a QHash key.
 */
#include "reports/engine/ReportFont.h"

#include <QHash>

namespace kor {

QFont ReportFont::ToQFont() const
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    // TextMetrics adds up single character widths, which holds only without kerning.
    font.setKerning(false);
    return font;
}

size_t qHash(const ReportFont &font, size_t seed)
{
    const int style = (font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0);
    // Hashes the size in hundredths of a point, 8.25 as 825; equality still compares exactly.
    return qHashMulti(seed, font.family, qRound(font.pointSize * 100), style);
}

} // namespace kor
