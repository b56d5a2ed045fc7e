/*
 * Forwards text measuring and PDF writing to the one Rendering object that the drawing library
 * hands out.
 */
#include "reports/engine/Rendering.h"

#include "common/OwnLibrary.h"
#include "reports/engine/ReportPages.h"
#include "reports/engine/TextMetrics.h"

namespace kor {

Rendering &theRendering()
{
    using Entry = Rendering *(*)();
    // Looked up once; if the lookup throws, the next call tries again.
    static Rendering *const rendering = reinterpret_cast<Entry>(
        ownLibraryEntry(KOR_RENDER_LIBRARY, "korRendering", "the rendering library"))();
    return *rendering;
}

std::unique_ptr<TextMetrics> newTextMetrics()
{
    return theRendering().newTextMetrics();
}

QString writePdf(const QString &path, PageProducer &producer)
{
    return theRendering().writePdf(path, producer);
}

QString writePdf(const QString &path, ReportPages &pages)
{
    pages.layOutAll();
    // KeptPages fixes its last page when constructed, so the layout must be complete by now.
    KeptPages all(pages, 1, pages.pageCount());
    return theRendering().writePdf(path, all);
}

} // namespace kor
