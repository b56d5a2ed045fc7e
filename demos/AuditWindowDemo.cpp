// Shows the Audit Trail window on a company folder, for looking at it by
// hand or in a screenshot. Usage: audit_window_demo DIR
#include "audit/ui/AuditTrailWindow.h"
#include "widgets/QtPrompts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kor::CompanyContext company;
    company.database = kor::Database::openFolder(app.arguments().value(1));
    kor::QtPrompts prompts;
    kor::WindowRegistry windows;
    kor::QtPrintingSystem printing;
    auto *window = new kor::AuditTrailWindow(company, prompts, windows, printing);
    window->reshow();
    const int code = app.exec();
    delete window;
    return code;
}
