#include "reports/engine/Rendering.h"

#include "common/OwnLibrary.h"
#include "reports/engine/ReportPages.h"
#include "reports/engine/TextMetrics.h"

namespace kor {

Rendering &TheRendering()
{
    using Entry = Rendering *(*)();
    static Rendering *const rendering = reinterpret_cast<Entry>(
        ownLibraryEntry(KOR_RENDER_LIBRARY, "kor_rendering", "the rendering library"))();
    return *rendering;
}

std::unique_ptr<TextMetrics> NewTextMetrics()
{
    return TheRendering().NewTextMetrics();
}

QString WritePdf(const QString &path, PageProducer &producer)
{
    return TheRendering().WritePdf(path, producer);
}

QString WritePdf(const QString &path, ReportPages &pages)
{
    pages.LayOutAll();
    KeptPages all(pages, 1, pages.PageCount());
    return TheRendering().WritePdf(path, all);
}

} // namespace kor
