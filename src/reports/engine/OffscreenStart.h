// Starting the GUI application that a drawing library needs: on the
// offscreen platform unless the caller chose one, and without the warning
// that platform gives when the session has no runtime folder (it asks for
// one it never uses; a command's stderr is for its own messages). Inline,
// for each drawing library to make the application type it needs.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <memory>

namespace kor {

inline QtMessageHandler offscreenStartHandler = nullptr;

inline void quietOffscreenStart(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: "))) return;
    if (offscreenStartHandler) offscreenStartHandler(type, context, message);
}

template <class Application> std::unique_ptr<QCoreApplication> startOffscreen(int &argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    offscreenStartHandler = qInstallMessageHandler(quietOffscreenStart);
    auto app = std::make_unique<Application>(argc, argv);
    qInstallMessageHandler(offscreenStartHandler);
    return app;
}

} // namespace kor
