#include "cli/Cli.h"

#include <QGuiApplication>

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform asks for a runtime folder it never uses and warns
// when the session has none; kor's stderr is for its own messages.
void QuietPlatformStart(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: "))) return;
    if (previousHandler) previousHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    // Reports measure text, which needs a GUI application; the offscreen
    // platform lets kor run without a display unless the caller chose one.
    QList<QByteArray> argumentBytes; // before Qt takes its own options out
    for (int i = 1; i < argc; ++i)
        argumentBytes << QByteArray(argv[i]);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(QuietPlatformStart);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(previousHandler);
    QCoreApplication::setApplicationName(QStringLiteral("kor"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    kor::setArgumentBytes(argumentBytes);
    const int code = kor::runCli(args, out, err);
    out.flush();
    err.flush();
    return code;
}
