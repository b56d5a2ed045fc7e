/*
 * Draws pages through one routine, RenderPage(), for both paged devices and preview images, so
 * both get the same layout. The scale comes from the resolution the target device reports, which
 * is why callers set that resolution before painting begins.
 */
#include "reports/engine/PainterRenderer.h"

#include "reports/engine/PageSetup.h"
#include "reports/engine/ReportPages.h"

#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace kor {

void RenderPage(QPainter &painter, const Page &page)
{
    // A device at 1200 dots per inch gives 12.5 dots per design unit; one at 96 gives 1.
    const double scale = painter.device()->logicalDpiX() / DesignUnitsPerInch;
    auto toDevice = [scale](const QRectF &r) {
        return QRectF(r.left() * scale, r.top() * scale, r.width() * scale, r.height() * scale);
    };
    painter.save();
    // An outline would make each bar thicker than its rectangle, so rules are filled without a
    // pen. Text is drawn with the pen, hence the switch before the second loop.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const RuleRun &rule : page.rules)
        painter.drawRect(toDevice(rule.rect));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    for (const TextRun &run : page.texts) {
        painter.setFont(run.font.ToQFont()); // point sizes resolve against the device's resolution
        Qt::Alignment align = run.align;
        if (!(align & Qt::AlignVertical_Mask))
            align |= Qt::AlignTop;
        // Layout already cut the text to its box; no clipping, so a glyph a
        // hair wider on this device is not shaved off.
        painter.drawText(toDevice(run.rect), static_cast<int>(align) | Qt::TextDontClip | Qt::TextSingleLine,
                         run.text);
    }
    painter.restore();
}

bool RenderPages(QPagedPaintDevice &device, const std::vector<Page> &pages, int first, int last)
{
    // The range is clamped to the existing pages; if nothing is left, painting never starts and
    // the result is still true.
    first = std::max(first, 1);
    last = std::min<int>(last, static_cast<int>(pages.size()));
    QPainter painter;
    bool started = false;
    for (int number = first; number <= last; ++number) {
        const Page &page = pages[static_cast<size_t>(number - 1)];
        const QPageLayout layout(page.pageSize, page.orientation, QMarginsF(0, 0, 0, 0));
        if (!started) {
            device.setPageLayout(layout);
            // Beginning to paint opens the first sheet, so the layout has to be set before it, and
            // newPage() is called from the second page on.
            if (!painter.begin(&device))
                return false;
            started = true;
        } else {
            // A changed layout takes effect with the next newPage(), so this order lets each sheet
            // have its own orientation.
            device.setPageLayout(layout);
            device.newPage();
        }
        RenderPage(painter, page);
    }
    return !started || painter.end();
}

QString WritePdf(const QString &path, ReportPages &pages)
{
    // The page count below covers the whole report only once layout has ended.
    pages.LayOutAll();
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("Kor General Ledger"));
    if (!RenderPages(writer, pages.Pages(), 1, pages.PageCount()))
        return QStringLiteral("Cannot write \"%1\".").arg(QFileInfo(path).absoluteFilePath());
    return {};
}

QImage RenderPageImage(const Page &page, double zoom, double dpi)
{
    const double scale = zoom * dpi / DesignUnitsPerInch;
    QImage image(qRound(page.paperSize.width() * scale), qRound(page.paperSize.height() * scale),
                 QImage::Format_RGB32);
    // Qt stores an image's resolution in dots per metre, and an inch is 0.0254 m. RenderPage()
    // reads it back as the scale, and font point sizes follow it too. At zoom 1.5 and 96 dpi that
    // is 144 dots per inch, making a Letter page 1224 by 1584 pixels.
    const int dotsPerMeter = qRound(zoom * dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage has undefined pixels, so the white sheet must be painted first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    RenderPage(painter, page);
    return image;
}

} // namespace kor
