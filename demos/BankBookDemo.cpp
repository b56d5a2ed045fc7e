// Shows the Bank Book of a company folder's first bank, or its
// reconciliation with --rec, listed to a statement date and balance when
// they are given: for looking at them by hand or in a screenshot.
// Usage: bank_book_demo DIR [--rec [DATE BALANCE]]
#include "banking/ui/BankRecWindow.h"
#include "banking/ui/BankingWindows.h"
#include "widgets/AreaCommands.h"
#include "widgets/QtPrompts.h"

#include <QApplication>
#include <QLineEdit>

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
    const QStringList args = app.arguments();
    const qsizetype rec = args.indexOf(QStringLiteral("--rec"));
    (*areas.find(rec < 0 ? QStringLiteral("General/BankBook") : QStringLiteral("General/BankRec")))(env);
    if (auto *window = dynamic_cast<kor::BankRecWindow *>(windows.find(QStringLiteral("frmBankRec")));
        window && args.size() > rec + 2) {
        window->findChild<QLineEdit *>(QStringLiteral("txtStmtDate"))->setText(args[rec + 1]);
        window->findChild<QLineEdit *>(QStringLiteral("txtStmtBalance"))->setText(args[rec + 2]);
        window->List();
    }
    const int code = app.exec();
    for (kor::ShellWindow *w : std::vector<kor::ShellWindow *>(windows.windows()))
        w->destroyWindow();
    return code;
}
