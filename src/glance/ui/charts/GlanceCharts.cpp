// The chart library's drawing and its entry point (see glance/ChartDrawing.h):
// Qt Charts over the plain pictures the model side makes; no kor library.
#include "glance/ChartDrawing.h"
#include "reports/engine/OffscreenStart.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <cmath>

namespace kor {

namespace {

// The axis runs over every value and 0, with a little room above and below.
QValueAxis *valueAxis(const std::vector<ChartPicture::Series> &series)
{
    // Both ends start at 0, so 0 is on the axis even when all values lie on one side of it.
    double low = 0, high = 0;
    for (const ChartPicture::Series &s : series)
        for (double value : s.values) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    // The ends are equal only when there are no values or all are 0; the axis then runs from 0 to
    // 1 instead of having no length.
    if (low == high) high = low + 1;
    auto *axis = new QValueAxis;
    const double room = (high - low) * 0.05;
    // Room is added only on a side that has values. For -100 and 200 the room is 15 and the range
    // -115 to 215; for 0 to 1000 it is 0 to 1050, so the bars still stand on the edge.
    // applyNiceNumbers may then widen this to round steps.
    axis->setRange(low < 0 ? low - room : 0, high > 0 ? high + room : 0);
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->applyNiceNumbers();
    return axis;
}

// Revenue green and expenses orange, each budget a paler shade beside it,
// net income blue, last year grey; the cash lines take the theme's colours.
QColor seriesColour(ChartKind kind, int series)
{
    // In the order of the income series, so the series number is the index; the other kinds borrow
    // entries 2 and 4 from it.
    static const QColor income[] = {QColor(0x38, 0x8e, 0x3c), QColor(0xa5, 0xd6, 0xa7),
                                    QColor(0xef, 0x6c, 0x00), QColor(0xff, 0xcc, 0x80),
                                    QColor(0x15, 0x65, 0xc0)};
    switch (kind) {
    case ChartKind::Income:
        return income[series % 5];
    case ChartKind::Expenses:
        return income[2];
    case ChartKind::Compare:
        return series == 0 ? income[4] : QColor(0x9e, 0x9e, 0x9e);
    case ChartKind::Cash:
        break;
    }
    // An invalid colour tells line and barSet to set none, which leaves the theme's choice in
    // place.
    return {};
}

QLineSeries *line(const ChartPicture::Series &s, int series, const ChartEvents &events, QColor colour)
{
    auto *line = new QLineSeries;
    line->setName(s.name);
    if (colour.isValid()) {
        QPen pen(colour);
        pen.setWidth(3);
        line->setPen(pen);
        line->setColor(colour);
    }
    line->setPointsVisible(true);
    // Point i stands at x = i, where the category axis has the middle of category i, so points
    // line up with the period names and with any bars.
    for (size_t i = 0; i < s.values.size(); ++i)
        line->append(double(i), s.values[i]);
    // The callbacks are copied into the connection because the caller's ChartEvents may be gone
    // before the chart is. The reported position can lie between two points, so x is rounded to
    // the nearest category: 2.4 gives 2 and 2.6 gives 3.
    if (events.hovered)
        QObject::connect(line, &QLineSeries::hovered, line, [events, series](const QPointF &p, bool entered) {
            events.hovered(series, int(std::lround(p.x())), entered);
        });
    if (events.clicked)
        QObject::connect(line, &QLineSeries::clicked, line, [events, series](const QPointF &p) {
            events.clicked(series, int(std::lround(p.x())));
        });
    return line;
}

// `reversed`: the horizontal chart draws its first category at the bottom,
// so the largest expense, first in the model, is given last.
QBarSet *barSet(const ChartPicture::Series &s, int series, const ChartEvents &events, bool reversed,
                QColor colour)
{
    auto *set = new QBarSet(s.name);
    if (colour.isValid()) {
        set->setColor(colour);
        set->setBorderColor(colour);
    }
    const int count = int(s.values.size());
    for (int i = 0; i < count; ++i)
        set->append(s.values[size_t(reversed ? count - 1 - i : i)]);
    // The same mirroring turns a drawn position back into the model's index. With three values
    // reversed, the bar at position 0 holds value 2 and reports index 2, so hover and click name
    // the right account.
    auto index = [count, reversed](int i) { return reversed ? count - 1 - i : i; };
    if (events.hovered)
        QObject::connect(set, &QBarSet::hovered, set, [events, series, index](bool entered, int i) {
            events.hovered(series, index(i), entered);
        });
    if (events.clicked)
        QObject::connect(set, &QBarSet::clicked, set,
                         [events, series, index](int i) { events.clicked(series, index(i)); });
    return set;
}

// Qt Charts needs the series, and both axes, to be in the chart before the series is attached to
// them. The callers add the axes first; addSeries also passes ownership of the series to the
// chart.
void attach(QChart *chart, QAbstractSeries *series, QAbstractAxis *x, QAbstractAxis *y)
{
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

QChart *makeChart(const ChartPicture &picture, const QLocale &locale, const ChartEvents &events)
{
    const ChartKind kind = picture.kind;
    auto *chart = new QChart;
    chart->setLocale(locale);
    chart->setLocalizeNumbers(true);
    chart->setTitle(picture.title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Small enough for five names beside each other in a quarter of the window.
    QFont small = chart->legend()->font();
    small.setPointSizeF(std::min(small.pointSizeF(), 8.0));
    chart->legend()->setFont(small);
    QFont title = chart->titleFont();
    title.setBold(true);
    chart->setTitleFont(title);
    const std::vector<ChartPicture::Series> &series = picture.series;
    QStringList categories = picture.categories;

    // The names are reversed here and the values in barSet; changing only one of them would put
    // amounts beside the wrong accounts. This branch needs at least one series, since it takes the
    // front one unchecked.
    if (kind == ChartKind::Expenses) {
        std::reverse(categories.begin(), categories.end());
        auto *bars = new QHorizontalBarSeries;
        bars->append(barSet(series.front(), 0, events, true, seriesColour(kind, 0)));
        auto *accounts = new QBarCategoryAxis;
        accounts->append(categories);
        QValueAxis *amounts = valueAxis(series);
        chart->addAxis(accounts, Qt::AlignLeft);
        chart->addAxis(amounts, Qt::AlignBottom);
        attach(chart, bars, accounts, amounts);
        chart->legend()->hide();
        return chart;
    }

    auto *periods = new QBarCategoryAxis;
    periods->append(categories);
    periods->setTitleText(QStringLiteral("Period"));
    QValueAxis *amounts = valueAxis(series);
    chart->addAxis(periods, Qt::AlignBottom);
    chart->addAxis(amounts, Qt::AlignLeft);
    // Bars first, so the lines are drawn over them.
    auto *bars = new QBarSeries;
    // The picture's own series number is passed on, not a count of the bars, so a line that
    // follows four bar series still reports 4.
    for (size_t i = 0; i < series.size(); ++i)
        if (!series[i].line)
            bars->append(barSet(series[i], int(i), events, false, seriesColour(kind, int(i))));
    // An empty bar series is never given to the chart, so nothing else would free it.
    if (bars->count() > 0)
        attach(chart, bars, periods, amounts);
    else
        delete bars;
    for (size_t i = 0; i < series.size(); ++i)
        if (series[i].line)
            attach(chart, line(series[i], int(i), events, seriesColour(kind, int(i))), periods, amounts);
    return chart;
}

// Lays the charts out in `size` (one whole, more two by two) and draws them.
void paintCharts(QPainter &painter, const std::vector<ChartPicture> &charts, QSizeF size,
                 const QLocale &locale)
{
    // The rows are rounded up: three charts need (3 + 1) / 2 = 2 rows, and a single chart gets one
    // column and one row. With no charts the row count is 0, and the max below keeps the division
    // valid.
    const int columns = charts.size() > 1 ? 2 : 1;
    const int rows = int((charts.size() + size_t(columns) - 1) / size_t(columns));
    const QSizeF cell(size.width() / columns, size.height() / std::max(rows, 1));
    for (size_t i = 0; i < charts.size(); ++i) {
        // A scene for each chart: it owns the chart once added and deletes it at the end of the
        // pass.
        QGraphicsScene scene;
        QChart *chart = makeChart(charts[i], locale, {});
        scene.addItem(chart);
        // An animated chart could be drawn while its bars are still growing.
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->setGeometry(QRectF(QPointF(0, 0), cell));
        // The chart lays itself out on posted events; draw it once it has.
        QCoreApplication::sendPostedEvents();
        chart->layout()->activate();
        // With four charts on 1200 by 800, each cell is 600 by 400 and chart 3 is drawn at (600,
        // 400).
        const QRectF target(
            QPointF(cell.width() * double(int(i) % columns), cell.height() * double(int(i) / columns)), cell);
        scene.render(&painter, target, QRectF(QPointF(0, 0), cell));
    }
}

// The bytes of a PNG, SVG or PDF file as `options.path` names it.
QByteArray drawChartFile(const std::vector<ChartPicture> &charts, const QString &title,
                         const ChartFileOptions &options, const QLocale &locale)
{
    const QString suffix = QFileInfo(options.path).suffix().toLower();
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    // Wrapped in a lambda so that each early return still reaches the close below and the single
    // check of the result.
    const bool drawn = [&] {
        if (suffix == QLatin1String("png")) {
            QImage image(options.size, QImage::Format_ARGB32);
            image.fill(Qt::white);
            {
                // The inner block ends the painter before the image is saved.
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                paintCharts(painter, charts, options.size, locale);
            }
            return image.save(&device, "PNG");
        }
        if (suffix == QLatin1String("svg")) {
            QSvgGenerator svg;
            svg.setOutputDevice(&device);
            // Its width and height are written in millimetres: at 96 dots an
            // inch they are the asked pixels in a browser's measure.
            svg.setResolution(96);
            svg.setSize(options.size);
            svg.setViewBox(QRect(QPoint(0, 0), options.size));
            svg.setTitle(title);
            QPainter painter;
            if (!painter.begin(&svg)) return false;
            paintCharts(painter, charts, options.size, locale);
            // Ending the painter completes the document in the buffer, so it must happen before
            // the device is closed; its result also decides whether the bytes count.
            return painter.end();
        }
        if (suffix != QLatin1String("pdf")) return false;
        QPdfWriter pdf(&device);
        pdf.setTitle(title);
        // The same 96 as in paintRectPixels below, so the painter's units and the size given to
        // paintCharts agree. That size is the page without its 10 mm margins.
        pdf.setResolution(96);
        pdf.setPageLayout(QPageLayout(QPageSize(options.a4 ? QPageSize::A4 : QPageSize::Letter),
                                      QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&pdf)) return false;
        paintCharts(painter, charts, pdf.pageLayout().paintRectPixels(96).size(), locale);
        return painter.end();
    }();
    device.close();
    // A failed drawing gives an empty array, so half-written bytes do not reach the caller. An
    // ending other than png, svg or pdf ends here too.
    return drawn ? bytes : QByteArray();
}

// Keeps no state; it only passes the interface's calls on to the functions above and to
// startOffscreen, so one object can serve all callers.
class QtChartDrawing final : public ChartDrawing
{
public:
    std::unique_ptr<QCoreApplication> newApplication(int &argc, char **argv) override
    {
        return startOffscreen<QApplication>(argc, argv);
    }
    QChart *newChart(const ChartPicture &picture, const QLocale &locale, const ChartEvents &events) override
    {
        return makeChart(picture, locale, events);
    }
    QByteArray drawFile(const std::vector<ChartPicture> &charts, const QString &title,
                        const ChartFileOptions &options, const QLocale &locale) override
    {
        return drawChartFile(charts, title, options, locale);
    }
};

} // namespace

} // namespace kor

// C linkage keeps the symbol's plain name and the visibility attribute exports it, so it can be
// looked up by name in a shared library. The object is static, made at the first call and shared
// by later ones; the caller must not delete it.
extern "C" __attribute__((visibility("default"))) kor::ChartDrawing *korChartDrawing()
{
    static kor::QtChartDrawing drawing;
    return &drawing;
}
