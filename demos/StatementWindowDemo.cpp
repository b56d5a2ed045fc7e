// Opens the statement editor, or the preview of a statement, on a company
// folder the way the report selector does: for screenshots and looking by
// eye, not run by ctest.
// Usage: statement_window_demo DIR edit|preview TITLE [P/YYYY]
#include "database/Database.h"
#include "reports/ui/ListReports.h"
#include "widgets/AreaCommands.h"
#include "session/PrinterCheck.h"
#include "statements/StatementStore.h"
#include "statements/ui/FinancialStmtWindow.h"
#include "widgets/QtPrompts.h"

#include <QApplication>
#include <QTextStream>

namespace {

class AnyPrinter final : public kor::PrintingSystem
{
public:
    std::optional<QString> currentPrinterName() override { return QStringLiteral("PDF"); }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        QTextStream(stderr) << "usage: statement_window_demo DIR edit|preview TITLE [P/YYYY]" << Qt::endl;
        return 2;
    }
    auto db = kor::Database::openFolder(args[1]);
    const std::optional<int> id = kor::StatementStore(*db).findByTitle(args[3]);
    kor::QtPrompts prompts;
    if (args[2] == QLatin1String("preview")) {
        const QStringList period = args.value(4).split(u'/');
        kor::StatementRun run{
            id.value_or(0), period.value(0).toInt(), period.value(1).toInt(), {0, 0, 0}, {}};
        const auto company = db->findByKey(u"Company", {1});
        AnyPrinter printer;
        return kor::showStatementReport(*db, run, company ? company->text(u"CompanyName") : QString(),
                                        prompts, printer)
                   ? 0
                   : 1;
    }
    kor::WindowRegistry windows;
    auto *window = new kor::FinancialStmtWindow(*db, id, prompts, windows, 1.0, nullptr);
    window->show();
    return app.exec();
}
