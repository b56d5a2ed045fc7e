// The rendering library's entry point (see reports/engine/Rendering.h).
#include "reports/engine/Rendering.h"
#include "reports/engine/render/FontTextMetrics.h"
#include "reports/engine/render/PainterRenderer.h"

#include <QGuiApplication>

namespace kor {

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform asks for a runtime folder it never uses and warns
// when the session has none; a command's stderr is for its own messages.
void QuietPlatformStart(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: "))) return;
    if (previousHandler) previousHandler(type, context, message);
}

class QtRendering final : public Rendering
{
public:
    std::unique_ptr<QCoreApplication> NewApplication(int &argc, char **argv) override
    {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        previousHandler = qInstallMessageHandler(QuietPlatformStart);
        auto app = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(previousHandler);
        return app;
    }
    std::unique_ptr<TextMetrics> NewTextMetrics() override { return std::make_unique<FontTextMetrics>(); }
    QString WritePdf(const QString &path, PageProducer &pages) override { return DrawPdf(path, pages); }
};

} // namespace

} // namespace kor

extern "C" __attribute__((visibility("default"))) kor::Rendering *kor_rendering()
{
    static kor::QtRendering rendering;
    return &rendering;
}
