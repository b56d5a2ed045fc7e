// Measures report text in design units and fits it into boxes: cuts a line at
// a width, or word-wraps a paragraph into lines. Needs a QGuiApplication.
#pragma once

#include "reports/engine/ReportFont.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStringList>

#include <array>
#include <memory>

namespace kor {

class TextMetrics
{
public:
    TextMetrics();

    double Width(const QString &text, const ReportFont &font);
    double LineHeight(const ReportFont &font);
    // The longest prefix of the first line of `text` that fits in `width`.
    QString Cut(const QString &text, const ReportFont &font, double width);
    // Greedy word wrap; explicit line breaks are kept, a word wider than the
    // box is broken between characters. An empty text gives one empty line.
    QStringList Wrap(const QString &text, const ReportFont &font, double width);

private:
    // Per-font metrics plus the advances of Latin-1 characters: with kerning
    // off, such text measures as the sum of its characters, which is many
    // times faster than shaping every string a long report prints.
    struct FontMetrics
    {
        explicit FontMetrics(const QFont &font, QPaintDevice *device);
        double Advance(const QString &text); // device pixels
        QFontMetricsF metrics;
        std::array<double, 256> latin1;
    };

    FontMetrics &MetricsFor(const ReportFont &font);
    QString CutToWidth(const QString &line, FontMetrics &fm, double width) const;

    // Fonts are measured on a 960 dpi device and scaled back, so that
    // advances keep their fractions whatever the screen's resolution.
    QImage m_device;
    QHash<ReportFont, std::shared_ptr<FontMetrics>> m_metrics;
    ReportFont m_lastFont;
    FontMetrics *m_last = nullptr;
};

} // namespace kor
