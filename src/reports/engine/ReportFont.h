// A font as a report names it (family, point size, style), kept small and
// comparable so laid-out pages can carry it by value.
#pragma once

#include <QHash>
#include <QString>

namespace kor {

struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    static ReportFont regular(double points)
    {
        return {QStringLiteral("Arial"), points, false, false, false};
    }
    static ReportFont boldFont(double points)
    {
        return {QStringLiteral("Arial"), points, true, false, false};
    }
    ReportFont underlined() const
    {
        ReportFont f = *this;
        f.underline = true;
        return f;
    }

    bool operator==(const ReportFont &) const = default;
};

inline size_t qHash(const ReportFont &font, size_t seed = 0)
{
    const int style = (font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0);
    return qHashMulti(seed, font.family, qRound(font.pointSize * 100), style);
}

} // namespace kor
