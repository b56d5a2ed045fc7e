// A font as a report names it (family, point size, style), kept small and
// comparable so laid-out pages can carry it by value.
#pragma once

#include <QFont>
#include <QString>

namespace kor {

struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    static ReportFont Regular(double points)
    {
        return {QStringLiteral("Arial"), points, false, false, false};
    }
    static ReportFont Bold(double points) { return {QStringLiteral("Arial"), points, true, false, false}; }
    ReportFont Underlined() const
    {
        ReportFont f = *this;
        f.underline = true;
        return f;
    }

    // Unhinted so that widths measured for layout match every output device.
    QFont ToQFont() const;
    bool operator==(const ReportFont &) const = default;
};

size_t qHash(const ReportFont &font, size_t seed = 0);

} // namespace kor
