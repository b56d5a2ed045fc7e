#include "cli/Cli.h"
#include "glance/ChartDrawing.h"
#include "reports/engine/Rendering.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

// Only a page (a PDF or a page's text) measures text, and only measuring
// text needs a GUI application: its library, platform plugin, fonts and
// font configuration are most of a short command's time. Such a command
// loads the rendering library first; every other command, CSV output among
// them, runs on a core application and never loads Qt Gui.
bool rendersPages(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--out") != 0) continue;
        const QByteArray out = QByteArray(argv[i + 1]).toLower();
        if (!out.endsWith(".csv")) return true;
    }
    return false;
}

// `kor chart` draws with Qt Charts, which needs a widgets application: the
// chart library's, loaded like the rendering library.
bool drawsCharts(int argc, char **argv)
{
    return argc > 1 && qstrcmp(argv[1], "chart") == 0 && rendersPages(argc, argv);
}

std::unique_ptr<QCoreApplication> startApplication(int &argc, char **argv)
{
    if (!rendersPages(argc, argv)) return std::make_unique<QCoreApplication>(argc, argv);
    if (drawsCharts(argc, argv)) return kor::theChartDrawing().newApplication(argc, argv);
    return kor::theRendering().newApplication(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    QList<QByteArray> argumentBytes; // before Qt takes its own options out
    for (int i = 1; i < argc; ++i)
        argumentBytes << QByteArray(argv[i]);
    std::unique_ptr<QCoreApplication> app;
    try {
        app = startApplication(argc, argv);
    } catch (const std::exception &e) { // the rendering or chart library is missing or broken
        std::fprintf(stderr, "kor: %s\n", e.what());
        return 1;
    }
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
