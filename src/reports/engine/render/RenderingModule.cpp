// The rendering library's entry point (see reports/engine/Rendering.h).
#include "reports/engine/OffscreenStart.h"
#include "reports/engine/Rendering.h"
#include "reports/engine/render/FontTextMetrics.h"
#include "reports/engine/render/PainterRenderer.h"

#include <QGuiApplication>

namespace kor {

namespace {

class QtRendering final : public Rendering
{
public:
    std::unique_ptr<QCoreApplication> newApplication(int &argc, char **argv) override
    {
        return startOffscreen<QGuiApplication>(argc, argv);
    }
    std::unique_ptr<TextMetrics> newTextMetrics() override { return std::make_unique<FontTextMetrics>(); }
    QString writePdf(const QString &path, PageProducer &pages) override { return drawPdf(path, pages); }
};

} // namespace

} // namespace kor

// The function-local static is built on the first call and lives until the process ends, so the
// caller borrows the pointer and must not delete it. C linkage keeps the symbol name unmangled,
// and default visibility exports it even from a library built with hidden symbols.
extern "C" __attribute__((visibility("default"))) kor::Rendering *korRendering()
{
    static kor::QtRendering rendering;
    return &rendering;
}
