#include "reports/engine/BandInstance.h"

#include <algorithm>
#include <cmath>

namespace kor {

ReportFont fontThatFits(const QString &line, const ReportFont &font, double width, TextMetrics &metrics)
{
    const double natural = metrics.width(line, font);
    if (natural <= width || width <= 0) return font;
    // Sizes go in steps of a twentieth of a point, so a long report measures
    // a handful of fonts rather than one per figure.
    constexpr double Step = 20.0;
    ReportFont smaller = font;
    smaller.pointSize = std::floor(font.pointSize * width / natural * Step) / Step;
    while (smaller.pointSize > 1 / Step && metrics.width(line, smaller) > width)
        smaller.pointSize -= 1 / Step;
    return smaller;
}

void appendText(BandInstance &band, double bandHeight, const QRectF &box, const ReportFont &font,
                Qt::Alignment align, bool wordWrap, const QString &text, TextMetrics &metrics)
{
    if (!wordWrap && (align & Qt::AlignRight)) {
        // A figure is never cut: one wider than its box prints smaller.
        const QString line = text.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
        if (line.isEmpty()) return;
        band.texts.push_back({box, line, fontThatFits(line, font, box.width(), metrics), align});
        return;
    }
    if (!wordWrap) {
        const QString line = metrics.cut(text, font, box.width());
        if (!line.isEmpty()) band.texts.push_back({box, line, font, align});
        return;
    }
    const QStringList lines = metrics.wrap(text, font, box.width());
    const double lineHeight = metrics.lineHeight(font);
    double top = box.top();
    for (const QString &line : lines) {
        if (!line.isEmpty())
            band.texts.push_back({QRectF(box.left(), top, box.width(), lineHeight), line, font, align});
        top += lineHeight;
    }
    // The band grows by as much as the text overflows its box.
    const double overflow = top - box.bottom();
    if (overflow > 0) band.height = std::max(band.height, bandHeight + overflow);
}

} // namespace kor
