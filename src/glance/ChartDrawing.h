// The one seam between the figures of Company at a Glance and their drawing.
// Qt Charts draws through Qt Widgets and Gui with their platform plugin and
// fonts: all of that lives in the shared library kor_glance_charts
// (glance/ui/charts), which the windowed program links and which `kor`
// loads only for `kor chart` with a picture or a PDF. What crosses the seam
// is plain: each chart's title, categories and series, ready to draw.
#pragma once

#include "glance/GlanceFigures.h"

#include <QLocale>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QChart;
class QCoreApplication;

namespace kor {

// One chart as it is drawn: its title (with a word when it has nothing to
// show), the categories, and each series by the model's numbering.
struct ChartPicture
{
    struct Series
    {
        QString name;
        std::vector<double> values; // one per category
        bool line = false;          // else bars
    };
    ChartKind kind = ChartKind::Income;
    QString title;
    QStringList categories;
    std::vector<Series> series;
};

// What a bar or point under the pointer reports: the series and category
// as the model numbers them (chartSeriesOf, chartCategories).
struct ChartEvents
{
    std::function<void(int series, int index, bool entered)> hovered;
    std::function<void(int series, int index)> clicked;
};

struct ChartFileOptions
{
    QString path;          // .png, .svg or .pdf
    QSize size{1200, 800}; // pixels of a PNG or SVG
    bool a4 = false;       // a PDF's page: A4, else Letter (landscape)
};

class ChartDrawing
{
public:
    virtual ~ChartDrawing() = default;
    // The widgets application that drawing needs, made once, first, instead
    // of a core application; offscreen unless the caller chose a platform.
    virtual std::unique_ptr<QCoreApplication> newApplication(int &argc, char **argv) = 0;
    // A new chart (the caller owns it). Every category has its bar or point.
    virtual QChart *newChart(const ChartPicture &picture, const QLocale &locale,
                             const ChartEvents &events) = 0;
    // The whole file, of the type options.path names, holding `charts` (one
    // fills the picture; several share it two by two) under `title`. Empty
    // when drawing failed; writing it is the caller's.
    virtual QByteArray drawFile(const std::vector<ChartPicture> &charts, const QString &title,
                                const ChartFileOptions &options, const QLocale &locale) = 0;
};

// The chart library: the one the program links, else loaded on first use.
// Throws std::runtime_error naming the reason when it cannot be loaded.
ChartDrawing &theChartDrawing();

// The chart of `kind` over the figures, as the drawing takes it.
ChartPicture chartPicture(const GlanceFigures &figures, ChartKind kind);

// A new chart of `kind` (the caller owns it).
QChart *buildChart(const GlanceFigures &figures, ChartKind kind, const QLocale &locale,
                   const ChartEvents &events = {});

// True for the file names writeChartFile takes.
bool isChartFileName(const QString &path);

// The one way charts reach a file: the charts of `kinds` written whole or
// not at all. The reason when the file was not written, else empty.
QString writeChartFile(const GlanceFigures &figures, const std::vector<ChartKind> &kinds,
                       const ChartFileOptions &options, const QLocale &locale = QLocale());

} // namespace kor
