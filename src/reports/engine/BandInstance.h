// A band laid out for one occasion: its final height and the runs to draw,
// positioned relative to the band's top-left corner.
#pragma once

#include "reports/engine/Page.h"
#include "reports/engine/TextMetrics.h"

#include <vector>

namespace kor {

struct BandInstance
{
    double height = 0;
    // Goes to the next page along with the band after it (group headers).
    bool keepWithNext = false;
    std::vector<TextRun> texts;
    std::vector<RuleRun> rules;
};

// Adds the runs of one text box to `band`: wrapped into lines that grow the
// band when the box is too short, or cut at the box width. `bandHeight` is
// the band's designed height, which the growth is measured against.
void AppendText(BandInstance &band, double bandHeight, const QRectF &box, const ReportFont &font,
                Qt::Alignment align, bool wordWrap, const QString &text, TextMetrics &metrics);

} // namespace kor
