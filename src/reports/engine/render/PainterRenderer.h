// Draws laid-out pages with QPainter: onto any paged device (a PDF writer, a
// printer) or into an image for the preview.
#pragma once

#include "reports/engine/Page.h"

#include <QImage>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace kor {

class PageProducer;

// Draws `page` with the painter's origin at the sheet's top-left corner,
// scaled by the device's resolution (design units are 1/96 inch).
void renderPage(QPainter &painter, const Page &page);

// Prints every page `pages` yields onto `device`, one sheet each, the
// sheet's full area (the device adds no margins of its own). Returns false
// when painting could not start (device not ready).
bool renderPages(QPagedPaintDevice &device, PageProducer &pages);

// Writes every page `pages` yields to a PDF file. Empty text on success,
// else the reason.
QString drawPdf(const QString &path, PageProducer &pages);

// The page as a white image at `zoom` (1.0 = 100 %) on a screen of `dpi`.
QImage renderPageImage(const Page &page, double zoom, double dpi = 96.0);

} // namespace kor
