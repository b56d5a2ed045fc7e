// A band laid out for one occasion: its final height and the runs to draw,
// positioned relative to the band's top-left corner.
#pragma once

#include "reports/engine/Page.h"
#include "reports/engine/TextMetrics.h"

#include <memory>
#include <vector>

namespace kor {

struct BandInstance
{
    double height = 0;
    // Goes to the next page along with the band after it (group headers).
    bool keepWithNext = false;
    // Set on a group's header (opens it, carrying the heading repeated on a
    // page the group runs onto) and on the mark placed after the group's end.
    int groupLevel = -1;
    bool closesGroup = false;
    std::shared_ptr<const BandInstance> continued;
    std::vector<TextRun> texts;
    std::vector<RuleRun> rules;
};

// `font`, or the same font made just small enough for `line` to fit `width`.
ReportFont fontThatFits(const QString &line, const ReportFont &font, double width, TextMetrics &metrics);

// Adds the runs of one text box to `band`: wrapped into lines that grow the
// band when the box is too short, or cut at the box width. Right-aligned
// unwrapped text is a figure (an amount, a number, a caption over one): it is
// never cut, and prints in a smaller font when it is wider than its box. `bandHeight` is
// the band's designed height, which the growth is measured against.
void appendText(BandInstance &band, double bandHeight, const QRectF &box, const ReportFont &font,
                Qt::Alignment align, bool wordWrap, const QString &text, TextMetrics &metrics);

} // namespace kor
