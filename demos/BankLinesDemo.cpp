// Shows one bank's Statement Lines window on a company folder, as the
// Banks window opens it: for looking at it by hand or in a screenshot.
// Usage: bank_lines_demo DIR BANKNAME
#include "banking/BankLineState.h"
#include "banking/Banks.h"
#include "banking/ui/BankingWindows.h"
#include "widgets/QtPrompts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kor::CompanyContext company;
    company.database = kor::Database::openFolder(app.arguments().value(1));
    kor::QtPrompts prompts;
    kor::WindowRegistry windows;
    kor::AreaCommands areas;
    kor::RegisterBankingWindows(areas);
    kor::QtPrintingSystem printers;
    kor::AreaEnvironment env{company, false, prompts, windows, printers, nullptr};
    env.argument = kor::FindBank(*company.database, app.arguments().value(2)).integer(u"BankID").value_or(0);
    (*areas.find(kor::BankLinesCommand()))(env);
    const int code = app.exec();
    for (kor::ShellWindow *w : std::vector<kor::ShellWindow *>(windows.windows()))
        w->destroyWindow();
    return code;
}
