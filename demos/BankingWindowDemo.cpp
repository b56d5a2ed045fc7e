// Shows the Banks window, and the statement import dialog on a file when one
// is named, on a company folder: for looking at them by hand or in a
// screenshot. Usage: banking_window_demo DIR [STATEMENT-FILE]
#include "banking/ui/BankingWindows.h"
#include "banking/ui/BanksWindow.h"
#include "banking/ui/StatementImportDialog.h"
#include "widgets/QtPrompts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kor::CompanyContext company;
    company.database = kor::Database::openFolder(app.arguments().value(1));
    kor::QtPrompts prompts;
    kor::WindowRegistry windows;
    // Opened as the menu opens it, so its Statement Lines opens too.
    kor::AreaCommands areas;
    kor::registerBankingWindows(areas);
    kor::QtPrintingSystem printers;
    kor::AreaEnvironment env{company, false, prompts, windows, printers, nullptr};
    (*areas.find(QStringLiteral("General/Banks")))(env);
    auto *window = dynamic_cast<kor::BanksWindow *>(windows.find(QStringLiteral("frmBanks")));
    std::unique_ptr<kor::StatementImportDialog> dialog;
    if (app.arguments().size() > 2) {
        dialog = std::make_unique<kor::StatementImportDialog>(*company.database, prompts,
                                                              window->model().currentBank());
        dialog->show();
        dialog->openFile(app.arguments().value(2));
    }
    const int code = app.exec();
    dialog.reset();
    for (kor::ShellWindow *w : std::vector<kor::ShellWindow *>(windows.windows()))
        w->destroyWindow();
    return code;
}
