#include "reports/engine/BandInstance.h"

#include <algorithm>

namespace kor {

void AppendText(BandInstance &band, double bandHeight, const QRectF &box, const ReportFont &font,
                Qt::Alignment align, bool wordWrap, const QString &text, TextMetrics &metrics)
{
    if (!wordWrap) {
        const QString line = metrics.Cut(text, font, box.width());
        if (!line.isEmpty()) band.texts.push_back({box, line, font, align});
        return;
    }
    const QStringList lines = metrics.Wrap(text, font, box.width());
    const double lineHeight = metrics.LineHeight(font);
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
