// Text measured with Qt's fonts. Needs a QGuiApplication.
#pragma once

#include "reports/engine/TextMetrics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <array>
#include <memory>

namespace kor {

// Unhinted and unkerned, so that widths measured for layout match every
// output device.
QFont toQFont(const ReportFont &font);

class FontTextMetrics final : public TextMetrics
{
public:
    FontTextMetrics();

    double width(const QString &text, const ReportFont &font) override;
    double lineHeight(const ReportFont &font) override;
    QString cut(const QString &text, const ReportFont &font, double width) override;
    QStringList wrap(const QString &text, const ReportFont &font, double width) override;

private:
    // Per-font metrics plus the advances of Latin-1 characters: with kerning
    // off, such text measures as the sum of its characters, which is many
    // times faster than shaping every string a long report prints.
    struct FontMetrics
    {
        explicit FontMetrics(const QFont &font, QPaintDevice *device);
        double advance(const QString &text); // device pixels
        QFontMetricsF metrics;
        std::array<double, 256> latin1;
    };

    FontMetrics &metricsFor(const ReportFont &font);
    QString cutToWidth(const QString &line, FontMetrics &fm, double width) const;

    // Fonts are measured on a 960 dpi device and scaled back, so that
    // advances keep their fractions whatever the screen's resolution.
    QImage m_device;
    QHash<ReportFont, std::shared_ptr<FontMetrics>> m_metrics;
    ReportFont m_lastFont;
    FontMetrics *m_last = nullptr;
};

} // namespace kor
