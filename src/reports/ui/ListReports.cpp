/*
 * Connects the report layouts to the preview window. Each show function passes showReportPreview()
 * a lambda that lays the report out, with a window title, and returns its result. The lambdas
 * capture their arguments by reference, which works because the preview returns only after it has
 * closed.
 */
#include "reports/ui/ListReports.h"

#include "database/Database.h"
#include "reports/engine/ReportPages.h"
#include "reports/engine/ui/ReportPreview.h"
#include "reports/ledger/BudgetReport.h"
#include "reports/ledger/StatementReport.h"
#include "reports/lists/AccountListReport.h"
#include "reports/lists/JVListReport.h"
#include "reports/lists/JVReport.h"
#include "session/Prompts.h"

#include <QPrinterInfo>

#include <functional>

namespace kor {

void takeDefaultPrinterPaper()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    // programPaperIsA4() gives a reference, so this sets the value for the whole program. Having
    // no printer is tested first and counts as not A4.
    programPaperIsA4() = !printer.isNull() && printer.defaultPageSize().id() == QPageSize::A4;
}

bool showJVListReport(Database &db, const ListOrderFilter &view, Prompts &prompts, PrintingSystem &printing,
                      const ReportSettings &settings)
{
    return showReportPreview(
        prompts, printing, [&] { return jvListReport(db, view, settings); },
        QStringLiteral("Journal Vouchers"));
}

bool showJVReport(Database &db, std::optional<int> jvId, Prompts &prompts, PrintingSystem &printing,
                  const ReportSettings &settings)
{
    // Leaves before the database or the prompts are touched.
    if (!jvId) return false;
    // Named as its title prints, "JV:  " and the number.
    const auto number =
        db.query(QStringLiteral("SELECT JVNumber FROM JV WHERE JVID = :id"), {{QStringLiteral("id"), *jvId}});
    // Number 1043 gives "JV 1043"; if the JV is no longer there, the title is just "JV ".
    const QString title =
        QStringLiteral("JV ") + (number.empty() ? QString() : number.front().value(0).toString());
    return showReportPreview(
        prompts, printing, [&] { return jvReport(db, *jvId, settings); }, title);
}

bool showAccountListReport(Database &db, const ListOrderFilter &view, Prompts &prompts,
                           PrintingSystem &printing, const ReportSettings &settings)
{
    return showReportPreview(
        prompts, printing, [&] { return accountListReport(db, view, settings); },
        QStringLiteral("GL Accounts"));
}

bool showBudgetReport(Database &db, const BudgetListFilter &filter, BudgetOrder order, Prompts &prompts,
                      PrintingSystem &printing, const ReportSettings &settings)
{
    return showReportPreview(
        prompts, printing, [&] { return budgetReport(db, filter, order, settings); },
        QStringLiteral("GL Budget"));
}

bool showStatementReport(Database &db, const StatementRun &run, const QString &companyName, Prompts &prompts,
                         PrintingSystem &printing, const ReportSettings &settings)
{
    const auto title = db.query(QStringLiteral("SELECT StmtTitle FROM FStmt WHERE StmtID = :id"),
                                {{QStringLiteral("id"), run.stmtId}});
    // The statement is computed inside the lambda, so the work is done when the preview asks for
    // the pages. Without a matching row the title stays empty.
    return showReportPreview(
        prompts, printing, [&] { return statementReport(computeStatement(db, run), companyName, settings); },
        title.empty() ? QString() : title.front().value(0).toString());
}

} // namespace kor
