// The one seam between laying out a report and drawing it. Measuring text
// with fonts, painting and writing PDF need Qt Gui with its platform plugin,
// font configuration and D-Bus: all of that lives in the shared library
// kor_render (render/), which the windowed program links and which `kor`
// loads only for a command that makes pages. Every other command of `kor`
// never loads Qt Gui. The charts' drawing has a seam of the same shape of its
// own (glance/ChartDrawing.h); whatever else draws belongs behind one too.
#pragma once

#include <QString>

#include <memory>

class QCoreApplication;

namespace kor {

class PageProducer;
class ReportPages;
class TextMetrics;

class Rendering
{
public:
    virtual ~Rendering() = default;
    // The GUI application that measuring and drawing need; made once, first,
    // instead of a core application. Runs offscreen unless the caller chose
    // a platform.
    virtual std::unique_ptr<QCoreApplication> newApplication(int &argc, char **argv) = 0;
    virtual std::unique_ptr<TextMetrics> newTextMetrics() = 0;
    // Draws the pages into a PDF file at `path`: no checks on the path (see
    // PdfFile.h for the user's files). Empty text on success, else the reason.
    virtual QString writePdf(const QString &path, PageProducer &pages) = 0;
};

// The rendering library: the one the program links, else loaded on first
// use. Throws std::runtime_error naming the reason when it cannot be loaded.
Rendering &theRendering();

std::unique_ptr<TextMetrics> newTextMetrics();
// Every page straight from the layout into a PDF file, keeping no pages:
// memory stays flat however long the report (the command line's way).
QString writePdf(const QString &path, PageProducer &producer);
// Every page of a kept report; lays out whatever is still missing first.
QString writePdf(const QString &path, ReportPages &pages);

} // namespace kor
