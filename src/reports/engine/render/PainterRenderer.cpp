/*
 * Draws laid-out pages with QPainter, either as sheets of a paged device or as a single image.
 * Both ways end in renderPage, which takes its scale from the device's resolution, so the
 * resolution must be set before painting begins. For paged output, renderPages pulls one page at a
 * time from the producer and SheetPainter starts a sheet for it; drawPdf turns a failure into a
 * message.
 */
#include "reports/engine/render/PainterRenderer.h"
#include "KorVersion.h"

#include "reports/engine/PageProducer.h"
#include "reports/engine/PageSetup.h"
#include "reports/engine/render/FontTextMetrics.h"

#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace kor {

void renderPage(QPainter &painter, const Page &page)
{
    // At 1200 dpi the scale is 12.5, so a box 40 units from the left starts at dot 500.
    const double scale = painter.device()->logicalDpiX() / DesignUnitsPerInch;
    auto toDevice = [scale](const QRectF &r) {
        return QRectF(r.left() * scale, r.top() * scale, r.width() * scale, r.height() * scale);
    };
    painter.save();
    // Rules are filled rectangles; an outline would make them thicker than laid out.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const RuleRun &rule : page.rules)
        painter.drawRect(toDevice(rule.rect));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    for (const TextRun &run : page.texts) {
        painter.setFont(toQFont(run.font)); // point sizes resolve against the device's resolution
        Qt::Alignment align = run.align;
        if (!(align & Qt::AlignVertical_Mask)) align |= Qt::AlignTop;
        // Layout already cut the text to its box; no clipping, so a glyph a
        // hair wider on this device is not shaved off.
        painter.drawText(toDevice(run.rect), static_cast<int>(align) | Qt::TextDontClip | Qt::TextSingleLine,
                         run.text);
    }
    painter.restore();
}

namespace {

// Paints pages one after another onto a paged device, each sheet in the
// page's own size and orientation.
class SheetPainter
{
public:
    explicit SheetPainter(QPagedPaintDevice &device) : m_device(device) {}

    bool paint(const Page &page)
    {
        const QPageSize size(page.paper == Paper::A4 ? QPageSize::A4 : QPageSize::Letter);
        const auto orientation =
            page.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        // Must come before begin or newPage, since a sheet takes the layout in force when it
        // starts.
        m_device.setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0)));
        // begin already opens the first sheet; calling newPage for it too would leave a blank one
        // in front.
        if (!m_started) {
            if (!m_painter.begin(&m_device)) return false;
            m_started = true;
        } else {
            m_device.newPage();
        }
        renderPage(m_painter, page);
        return true;
    }
    // Without pages the painter was never begun and end() would return false, so an empty run is
    // reported as success here.
    bool finish() { return !m_started || m_painter.end(); }

private:
    QPagedPaintDevice &m_device;
    QPainter m_painter;
    bool m_started = false;
};

QString writeError(const QString &path)
{
    return QStringLiteral("Cannot write \"%1\".").arg(QFileInfo(path).absoluteFilePath());
}

void setUp(QPdfWriter &writer)
{
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral(KOR_PROGRAM_TITLE));
}

} // namespace

bool renderPages(QPagedPaintDevice &device, PageProducer &pages)
{
    SheetPainter sheets(device);
    Page page;
    while (pages.nextPage(page))
        if (!sheets.paint(page)) return false;
    // Ending explicitly lets a failure reach the caller; the painter's destructor would drop it.
    return sheets.finish();
}

QString drawPdf(const QString &path, PageProducer &pages)
{
    QPdfWriter writer(path);
    setUp(writer);
    return renderPages(writer, pages) ? QString() : writeError(path);
}

QImage renderPageImage(const Page &page, double zoom, double dpi)
{
    const double scale = zoom * dpi / DesignUnitsPerInch;
    QImage image(qRound(page.paperSize.width() * scale), qRound(page.paperSize.height() * scale),
                 QImage::Format_RGB32);
    // The zoom goes into the image's resolution, so renderPage enlarges positions and point-sized
    // fonts alike: zoom 1.5 at 96 dpi gives 144 dpi, and a sheet 800 units wide becomes 1200
    // pixels.
    const int dotsPerMeter = qRound(zoom * dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds uninitialized pixels, and renderPage paints no background.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    renderPage(painter, page);
    return image;
}

} // namespace kor
