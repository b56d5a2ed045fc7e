/*
 * Turns computed figures into plain ChartPicture values and hands them to the drawing library,
 * either as a new chart for the screen or as a file. Both paths build their pictures through
 * chartPicture(), so titles, categories and series agree between them. Drawing returns the whole
 * file as bytes in memory, and only then is the output path written.
 */
#include "glance/ChartDrawing.h"

#include "common/OwnLibrary.h"
#include "database/OutputFile.h"
#include "glance/GlanceModel.h"

#include <QFileInfo>

namespace kor {

ChartDrawing &theChartDrawing()
{
    using Entry = ChartDrawing *(*)();
    // The cast cannot be checked by the compiler: the library's korChartDrawing must take no
    // arguments and return a ChartDrawing pointer. The static keeps that pointer, so the lookup
    // succeeds once.
    static ChartDrawing *const drawing = reinterpret_cast<Entry>(
        ownLibraryEntry(KOR_CHARTS_LIBRARY, "korChartDrawing", "the chart library"))();
    return *drawing;
}

ChartPicture chartPicture(const GlanceFigures &figures, ChartKind kind)
{
    ChartPicture picture;
    picture.kind = kind;
    picture.title = chartTitle(kind, figures.year);
    if (kind == ChartKind::Expenses && figures.largestExpenses.empty())
        picture.title += QStringLiteral(" (none)");
    if (kind == ChartKind::Cash && figures.cash.empty())
        picture.title += QStringLiteral(" (no bank and no account marked as cash)");
    picture.categories = chartCategories(figures, kind);
    for (const ChartSeries &s : chartSeriesOf(figures, kind)) {
        // The reference stays valid because the series vector grows again only in the next round.
        ChartPicture::Series &drawn = picture.series.emplace_back();
        drawn.name = s.name;
        drawn.line = s.line;
        for (Money m : s.values)
            drawn.values.push_back(m.toDouble());
    }
    return picture;
}

QChart *buildChart(const GlanceFigures &figures, ChartKind kind, const QLocale &locale,
                   const ChartEvents &events)
{
    return theChartDrawing().newChart(chartPicture(figures, kind), locale, events);
}

bool isChartFileName(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("png") || suffix == QLatin1String("svg") || suffix == QLatin1String("pdf");
}

QString writeChartFile(const GlanceFigures &figures, const std::vector<ChartKind> &kinds,
                       const ChartFileOptions &options, const QLocale &locale)
{
    if (!isChartFileName(options.path)) return QStringLiteral("a chart is written as .png, .svg or .pdf");
    // The limits hold for each file type, and both ends are allowed: 100 and 10000 pass, 99 does
    // not.
    if (options.size.width() < 100 || options.size.height() < 100 || options.size.width() > 10000 ||
        options.size.height() > 10000)
        return QStringLiteral("the size must be 100 to 10000 pixels each way");
    std::vector<ChartPicture> charts;
    for (ChartKind kind : kinds)
        charts.push_back(chartPicture(figures, kind));
    const QString title =
        kinds.size() == 1 ? chartTitle(kinds.front(), figures.year) : GlanceModel::caption();
    const QByteArray bytes = theChartDrawing().drawFile(charts, title, options, locale);
    if (bytes.isEmpty()) return QStringLiteral("the chart could not be drawn");
    // A short write counts as a failure: the callback returns true only when every byte was taken.
    return writeOutputFile(options.path, [&](QIODevice &file) { return file.write(bytes) == bytes.size(); });
}

} // namespace kor
