// A band of a report definition: a horizontal strip of text boxes and rules,
// printed once per row, group, page or report. Row is the report's own record
// type; texts are computed from it when the band is laid out.
#pragma once

#include "reports/engine/ReportFont.h"

#include <QDateTime>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

namespace kor {

// What a band's texts may read while it is laid out.
template <class Row> struct BandContext
{
    const Row *row = nullptr; // the current row; for group footers the group's
                              // last row, for the summary the last row (none
                              // when the report had no rows)
    int pageNumber = 1;
    qint64 rowCount = 0; // rows printed so far, up to the row the band belongs to
    QString printedAt;   // date and time of printing, already formatted
};

enum class RuleWeight
{
    Thin,
    Heavy
};

inline double ruleThickness(RuleWeight weight)
{
    return weight == RuleWeight::Heavy ? 2.0 : 1.0;
}

template <class Row> struct TextElement
{
    QRectF box; // design units, relative to the band's top-left corner
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft;
    // Wrapped text grows the band downwards; other text is cut at the box
    // width, except right-aligned text: a figure, which is never cut but
    // shrinks to fit (and widens its column in plain text).
    bool wordWrap = false;
    std::function<QString(const BandContext<Row> &)> text;
};

struct RuleElement
{
    QRectF box; // its height is the rule's thickness
};

template <class Row> class Band
{
public:
    Band() = default;
    explicit Band(double height) : height(height) {}

    double height = 0;
    std::vector<TextElement<Row>> texts;
    std::vector<RuleElement> rules;
    // Left out when this says no (a summary with no rows, a row kind that
    // belongs to another detail band).
    std::function<bool(const BandContext<Row> &)> printIf;

    bool isEmpty() const { return height <= 0 && texts.empty() && rules.empty(); }

    Band &label(QRectF box, const ReportFont &font, const QString &text, Qt::Alignment align = Qt::AlignLeft)
    {
        texts.push_back({box, font, align, false, [text](const BandContext<Row> &) { return text; }});
        return *this;
    }
    // A text computed from the current row. Lambdas that concatenate must
    // say `-> QString`: with QStringBuilder a deduced return type would hand
    // back an expression that points into destroyed temporaries.
    Band &field(QRectF box, const ReportFont &font, std::function<QString(const Row &)> field,
                Qt::Alignment align = Qt::AlignLeft, bool wordWrap = false)
    {
        texts.push_back({box, font, align, wordWrap, [field = std::move(field)](const BandContext<Row> &c) {
                             return c.row ? field(*c.row) : QString();
                         }});
        return *this;
    }
    // A text computed from the whole context (page number, totals kept by the report).
    Band &computed(QRectF box, const ReportFont &font, std::function<QString(const BandContext<Row> &)> text,
                   Qt::Alignment align = Qt::AlignLeft, bool wordWrap = false)
    {
        texts.push_back({box, font, align, wordWrap, std::move(text)});
        return *this;
    }
    Band &rule(double left, double top, double width, RuleWeight weight = RuleWeight::Thin)
    {
        rules.push_back({QRectF(left, top, width, ruleThickness(weight))});
        return *this;
    }
};

} // namespace kor
