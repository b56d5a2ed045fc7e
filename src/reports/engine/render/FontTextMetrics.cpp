/*
 * Measures, cuts and wraps report text with Qt fonts, using a tiny image only for the resolution
 * it gives them. The public methods get their font's metrics from metricsFor, which builds them on
 * first use and keeps them. Widths are summed in device pixels: width and lineHeight convert the
 * result to design units, while cutting and wrapping convert the box width to pixels and compare
 * there. Measuring fills the caches, so concurrent calls on one object need a lock.
 */
#include "reports/engine/render/FontTextMetrics.h"

#include "reports/engine/PageSetup.h"

namespace kor {

namespace {

constexpr double MeasureDpi = 960.0;
// At 96 design units to the inch this is 0.1: 125 pixels measure 12.5 units.
constexpr double ToUnits = DesignUnitsPerInch / MeasureDpi;

QString firstLine(const QString &text)
{
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    QString line = end < 0 ? text : text.left(end);
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return line;
}

} // namespace

QFont toQFont(const ReportFont &font)
{
    QFont qfont(font.family);
    qfont.setPointSizeF(font.pointSize);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setKerning(false);
    return qfont;
}

FontTextMetrics::FontTextMetrics() : m_device(1, 1, QImage::Format_RGB32)
{
    const int dotsPerMeter = qRound(MeasureDpi / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

FontTextMetrics::FontMetrics::FontMetrics(const QFont &font, QPaintDevice *device) : metrics(font, device)
{
    // Negative means not measured yet, so a true advance of 0 is still cached.
    latin1.fill(-1);
}

double FontTextMetrics::FontMetrics::advance(const QString &text)
{
    double sum = 0;
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        // One such character sends the whole text to Qt and drops the sum so far, because shaping
        // depends on neighbouring characters.
        if (code >= 256) return metrics.horizontalAdvance(text); // other scripts are shaped
        double &advance = latin1[code];
        if (advance < 0) advance = metrics.horizontalAdvance(ch);
        sum += advance;
    }
    return sum;
}

FontTextMetrics::FontMetrics &FontTextMetrics::metricsFor(const ReportFont &font)
{
    // Consecutive calls with the same font skip the hash. The pointer survives rehashing because
    // the map holds shared pointers and no entry is removed.
    if (m_last && font == m_lastFont) return *m_last;
    auto &slot = m_metrics[font];
    if (!slot) slot = std::make_shared<FontMetrics>(toQFont(font), &m_device);
    m_lastFont = font;
    m_last = slot.get();
    return *slot;
}

double FontTextMetrics::width(const QString &text, const ReportFont &font)
{
    return metricsFor(font).advance(text) * ToUnits;
}

double FontTextMetrics::lineHeight(const ReportFont &font)
{
    return metricsFor(font).metrics.lineSpacing() * ToUnits;
}

QString FontTextMetrics::cutToWidth(const QString &line, FontMetrics &fm, double width) const
{
    const double limit = width / ToUnits;
    if (fm.advance(line) <= limit) return line;
    // Binary search on the prefix length: advances only grow with length.
    qsizetype low = 0, high = line.size();
    // Rounding mid up is what ends the loop: with low 3 and high 4 it tries 4, whereas rounding
    // down would try 3 again and never move.
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (fm.advance(line.left(mid)) <= limit)
            low = mid;
        else
            high = mid - 1;
    }
    return line.left(low);
}

QString FontTextMetrics::cut(const QString &text, const ReportFont &font, double width)
{
    return cutToWidth(firstLine(text), metricsFor(font), width);
}

QStringList FontTextMetrics::wrap(const QString &text, const ReportFont &font, double width)
{
    FontMetrics &fm = metricsFor(font);
    const double limit = width / ToUnits;
    QStringList lines;
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &paragraph : normalized.split(QLatin1Char('\n'))) {
        QString line;
        // Skipping empty parts drops leading spaces and collapses runs of spaces into one.
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fm.advance(candidate) <= limit) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty()) lines << line;
            line = word;
            // A single word wider than the box is broken between characters.
            while (fm.advance(line) > limit) {
                QString head = cutToWidth(line, fm, width);
                if (head.isEmpty()) head = line.left(1); // always make progress, even in a tiny box
                lines << head;
                line = line.mid(head.size());
            }
        }
        // Also reached with an empty line, which is how a blank paragraph keeps its height. The
        // rest of a broken word stays in the line until here, so following words can join it.
        lines << line;
    }
    return lines;
}

} // namespace kor
