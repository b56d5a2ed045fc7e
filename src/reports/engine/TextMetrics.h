// Measures report text in design units and fits it into boxes: cuts a line at
// a width, or word-wraps a paragraph into lines. Measuring needs fonts, so
// the one implementation lives with the renderers (newTextMetrics in
// Rendering.h); layout only sees this interface.
#pragma once

#include "reports/engine/ReportFont.h"

#include <QStringList>

namespace kor {

class TextMetrics
{
public:
    virtual ~TextMetrics() = default;

    virtual double width(const QString &text, const ReportFont &font) = 0;
    virtual double lineHeight(const ReportFont &font) = 0;
    // The longest prefix of the first line of `text` that fits in `width`.
    virtual QString cut(const QString &text, const ReportFont &font, double width) = 0;
    // Greedy word wrap; explicit line breaks are kept, a word wider than the
    // box is broken between characters. An empty text gives one empty line.
    virtual QStringList wrap(const QString &text, const ReportFont &font, double width) = 0;
};

} // namespace kor
