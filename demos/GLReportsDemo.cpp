// Opens the GL Reports selector on a company folder the way the Reports
// command does, optionally walking on to the preview of one report: for
// screenshots and looking by eye, not run by ctest.
// Usage: gl_reports_demo DIR [gl|tb|options]
#include "database/Database.h"
#include "reports/ui/GLReportsWindow.h"
#include "widgets/QtPrompts.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: gl_reports_demo DIR [gl|tb|options]" << Qt::endl;
        return 2;
    }
    kor::CompanyContext context;
    context.database = kor::Database::openFolder(args[1]);
    context.databasePath = args[1];
    context.refreshCompany();
    kor::QtPrompts prompts;
    kor::WindowRegistry windows;
    kor::AreaCommands areas;
    kor::registerReportWindows(areas);
    kor::QtPrintingSystem printing;
    kor::AreaEnvironment env{context, false, prompts, windows, printing, nullptr};
    (*areas.find(QStringLiteral("GL/Reports")))(env);
    auto *window = dynamic_cast<kor::GLReportsWindow *>(windows.find(QStringLiteral("frmGLReports")));
    if (!window) return 1;
    if (args.size() > 2) {
        const int row = args[2] == QLatin1String("gl") ? 0 : 1;
        const bool preview = args[2] != QLatin1String("options");
        QTimer::singleShot(500, window, [window, row, preview] {
            window->findChild<QListWidget *>(QStringLiteral("lstReports"))->setCurrentRow(row);
            window->nextButton()->click();
            if (preview) QTimer::singleShot(500, window, [window] { window->nextButton()->click(); });
        });
    }
    QObject::connect(window, &QDialog::finished, &app, &QApplication::quit);
    return QApplication::exec();
}
