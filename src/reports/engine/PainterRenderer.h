// Draws laid-out pages with QPainter: onto any paged device (a PDF writer, a
// printer) or into an image for the preview.
#pragma once

#include "reports/engine/Page.h"

#include <QImage>
#include <QString>

#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace kor {

class PageProducer;
class ReportPages;

// Draws `page` with the painter's origin at the sheet's top-left corner,
// scaled by the device's resolution (design units are 1/96 inch).
void RenderPage(QPainter &painter, const Page &page);

// Prints pages [first, last] (1-based, inclusive) onto `device`, one sheet
// each, the sheet's full area (the device adds no margins of its own).
// Returns false when painting could not start (device not ready).
bool RenderPages(QPagedPaintDevice &device, const ReportPages &pages, int first, int last);

// Writes every page of a finished report to a PDF file. Lays out whatever is
// still missing first. Empty text on success, else the reason.
QString WritePdf(const QString &path, ReportPages &pages);
// The same straight from the layout, keeping no pages: memory stays flat
// however long the report (the command line's way).
QString WritePdf(const QString &path, PageProducer &producer);

// The page as a white image at `zoom` (1.0 = 100 %) on a screen of `dpi`.
QImage RenderPageImage(const Page &page, double zoom, double dpi = 96.0);

} // namespace kor
