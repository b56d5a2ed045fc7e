#include "app/Program.h"

#include "KorApplication.h"
#include "accounts/LookUps.h"
#include "app/AreaRegistry.h"
#include "reports/ui/ListReports.h"
#include "session/ProgramTexts.h"
#include "shell/ProgramFolder.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/ProgramIcon.h"
#include "shell/ui/SplashWindow.h"
#include "widgets/GuardedConnect.h"

#include <QApplication>
#include <QTimer>

#include <memory>

namespace kor {

int runProgram(int argc, char **argv)
{
    KorApplication app(argc, argv);
    // The splash shows before anything else is read or opened.
    auto *splash = new SplashWindow;
    splash->showNow();
    QApplication::setApplicationName(programTitle());
    QApplication::setWindowIcon(programIcon());
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString programFolder = programFolderFor(QCoreApplication::applicationDirPath());
    privateFolder(programFolder, args.value(1));
    takeDefaultPrinterPaper();

    // Each area of the ledger adds the openers of its windows here.
    AreaCommands areas;
    registerAreaCommands(areas);
    // What start-up cannot get past is shown like any later error, never an abort.
    std::unique_ptr<MainWindow> window;
    if (!app.guarded([&] { window = std::make_unique<MainWindow>(programFolder, args.value(0), areas); })) {
        delete splash;
        return 1;
    }
    // dmLookUps: one lookup cache for the whole run. It reads whichever
    // company is open and drops its tables when the company's windows close.
    LookUps lookups(window->session().context());
    lookups.attach(window->windows());
    window->session().context().lookups = &lookups;
    window->adoptSplash(splash);
    window->show();
    // Start once the window is shown: Welcome and the wizard are its children.
    bool cancelled = false;
    QTimer::singleShot(0, window.get(), guarded([&] {
                           if (!window->start()) {
                               cancelled = true;
                               QCoreApplication::quit();
                           }
                       }));
    const int rc = QApplication::exec();
    window->session().context().lookups = nullptr;
    return cancelled ? 0 : rc;
}

} // namespace kor
