// The charts of Company at a Glance drawn with Qt Charts, on screen and
// into PNG, SVG and PDF files. Qt Charts draws through the Widgets module,
// so everything here needs a QApplication; `kor chart` starts one only for
// the commands that draw (StartChartApplication).
#pragma once

#include "glance/GlanceFigures.h"

#include <QLocale>
#include <QSize>

#include <functional>
#include <memory>

class QChart;
class QCoreApplication;

namespace kor {

// What a bar or point under the pointer reports: the series and category
// as the model numbers them (ChartSeriesOf, ChartCategories).
struct ChartEvents
{
    std::function<void(int series, int index, bool entered)> hovered;
    std::function<void(int series, int index)> clicked;
};

// A new chart of `kind` (the caller owns it). Every period has its bar or
// point, 0 where nothing was posted.
QChart *BuildChart(const GlanceFigures &figures, ChartKind kind, const QLocale &locale,
                   const ChartEvents &events = {});

struct ChartFileOptions
{
    QString path;          // .png, .svg or .pdf
    QSize size{1200, 800}; // pixels of a PNG or SVG
    bool a4 = false;       // a PDF's page: A4, else Letter (landscape)
};

// The one way charts reach a file: the charts of `kinds` (one fills the
// picture; several share it two by two) written whole or not at all. The
// reason when the file was not written, else empty.
QString WriteChartFile(const GlanceFigures &figures, const std::vector<ChartKind> &kinds,
                       const ChartFileOptions &options, const QLocale &locale = QLocale());

// True for the file names WriteChartFile takes.
bool IsChartFileName(const QString &path);

// The application a drawing command runs on: a QApplication on the
// offscreen platform unless the caller chose one.
std::unique_ptr<QCoreApplication> StartChartApplication(int &argc, char **argv);

} // namespace kor
