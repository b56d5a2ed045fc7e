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

void TakeDefaultPrinterPaper()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    ProgramPaperIsA4() = !printer.isNull() && printer.defaultPageSize().id() == QPageSize::A4;
}

bool ShowJVListReport(Database &db, const ListOrderFilter &view, Prompts &prompts, PrintingSystem &printing,
                      const ReportSettings &settings)
{
    return ShowReportPreview(
        prompts, printing, [&] { return JVListReport(db, view, settings); },
        QStringLiteral("Journal Vouchers"));
}

bool ShowJVReport(Database &db, std::optional<int> jvId, Prompts &prompts, PrintingSystem &printing,
                  const ReportSettings &settings)
{
    if (!jvId) return false;
    // Named as its title prints, "JV:  " and the number.
    const auto number =
        db.query(QStringLiteral("SELECT JVNumber FROM JV WHERE JVID = :id"), {{QStringLiteral("id"), *jvId}});
    const QString title =
        QStringLiteral("JV ") + (number.empty() ? QString() : number.front().value(0).toString());
    return ShowReportPreview(
        prompts, printing, [&] { return JVReport(db, *jvId, settings); }, title);
}

bool ShowAccountListReport(Database &db, const ListOrderFilter &view, Prompts &prompts,
                           PrintingSystem &printing, const ReportSettings &settings)
{
    return ShowReportPreview(
        prompts, printing, [&] { return AccountListReport(db, view, settings); },
        QStringLiteral("GL Accounts"));
}

bool ShowBudgetReport(Database &db, const BudgetListFilter &filter, BudgetOrder order, Prompts &prompts,
                      PrintingSystem &printing, const ReportSettings &settings)
{
    return ShowReportPreview(
        prompts, printing, [&] { return BudgetReport(db, filter, order, settings); },
        QStringLiteral("GL Budget"));
}

bool ShowStatementReport(Database &db, const StatementRun &run, const QString &companyName, Prompts &prompts,
                         PrintingSystem &printing, const ReportSettings &settings)
{
    const auto title = db.query(QStringLiteral("SELECT StmtTitle FROM FStmt WHERE StmtID = :id"),
                                {{QStringLiteral("id"), run.stmtId}});
    return ShowReportPreview(
        prompts, printing, [&] { return StatementReport(ComputeStatement(db, run), companyName, settings); },
        title.empty() ? QString() : title.front().value(0).toString());
}

} // namespace kor
