// One laid-out page: a small display list of text runs and rules in design
// units on the whole sheet. Renderers draw it; nothing here knows the rows.
#pragma once

#include "reports/engine/PageSetup.h"
#include "reports/engine/ReportFont.h"

#include <QMarginsF>
#include <QRectF>
#include <QString>

#include <vector>

namespace kor {

struct TextRun
{
    QRectF rect;  // the box the text is aligned in; text never exceeds its width
    QString text; // one line: wrapping and cutting happened during layout
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft;
};

struct RuleRun
{
    QRectF rect; // a filled bar; its height is the rule's thickness
};

struct Page
{
    int number = 0; // 1-based
    Paper paper = Paper::Letter;
    Orientation orientation = Orientation::Portrait;
    QSizeF paperSize; // design units
    QMarginsF margins;
    double textPitch = 6.0;
    std::vector<TextRun> texts;
    std::vector<RuleRun> rules;
};

} // namespace kor
