// korgl: the windowed general ledger. Arguments: the company folder to open
// (instead of the one open last time), then the private folder.
#include "accounts/ui/AccountsWindows.h"
#include "database/company/windows/ui/CompanyDataWindows.h"
#include "journal/ui/JournalWindows.h"
#include "shell/ProgramFolder.h"
#include "shell/ShellTexts.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/ShellWindows.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(kor::ProgramTitle());
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString programFolder = kor::ProgramFolder(QCoreApplication::applicationDirPath());
    kor::PrivateFolder(programFolder, args.value(1));

    // Each area of the ledger adds the openers of its windows here.
    kor::AreaCommands areas;
    kor::RegisterCompanyDataWindows(areas);
    kor::RegisterShellWindows(areas);
    kor::RegisterJournalWindows(areas);
    kor::RegisterAccountsWindows(areas);
    kor::MainWindow window(programFolder, args.value(0), areas);
    window.show();
    // Start once the window is shown: Welcome and the wizard are its children.
    bool cancelled = false;
    QTimer::singleShot(0, &window, [&] {
        if (!window.Start()) {
            cancelled = true;
            QCoreApplication::quit();
        }
    });
    const int rc = QApplication::exec();
    return cancelled ? 0 : rc;
}
