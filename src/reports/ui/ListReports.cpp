/*
 * Puts reports into the preview window through one common path, ShowReportPreview, which checks
 * for a printer, makes the report, wraps it against failures and waits until the preview closes.
 * The other functions only supply a title and a lambda that makes their report. Those lambdas
 * capture by reference, which holds because they run before the call returns. Failures are caught
 * in two places: while the report is made, and later while its pages are laid out.
 */
#include "reports/ui/ListReports.h"

#include "database/Database.h"
#include "reports/engine/ReportPages.h"
#include "reports/ledger/BudgetReport.h"
#include "reports/ledger/StatementReport.h"
#include "reports/lists/AccountListReport.h"
#include "reports/lists/JVListReport.h"
#include "reports/lists/JVReport.h"
#include "reports/ui/PreviewPrompts.h"
#include "reports/ui/PreviewWindow.h"
#include "session/PrinterCheck.h"
#include "session/ProgramTexts.h"
#include "session/Prompts.h"

#include <functional>

namespace kor {

namespace {

// Rows are read while the preview lays pages out, long after the command
// returned; a database failure then ends the report where it stands and is
// told to the user, rather than escaping through the event loop.
class ReportFailureGuard final : public PageProducer
{
public:
    ReportFailureGuard(std::unique_ptr<PageProducer> inner, Prompts &prompts)
        : m_inner(std::move(inner)), m_prompts(prompts)
    {
    }

    // After a failure the inner report is gone, so later calls return false at once and the user
    // is told only one time.
    bool NextPage(Page &page) override
    {
        if (!m_inner) return false;
        try {
            return m_inner->NextPage(page);
        } catch (const std::exception &e) {
            // Dropped before the message is shown: the message box runs an event loop, and a
            // request for another page during it must find the report ended.
            m_inner.reset();
            m_prompts.error(ProgramTitle(), QStringLiteral("The report could not be completed:\r") +
                                                QString::fromUtf8(e.what()));
            return false;
        }
    }

private:
    std::unique_ptr<PageProducer> m_inner;
    Prompts &m_prompts;
};

} // namespace

bool ShowReportPreview(Prompts &prompts, PrintingSystem &printing,
                       const std::function<std::unique_ptr<PageProducer>()> &make, const QString &title)
{
    // Comes before `make`, so no report is built when it could not be shown.
    if (!PrinterInstalled(printing)) {
        prompts.error(ProgramTitle(), NoPrinterMessage());
        return false;
    }
    std::unique_ptr<PageProducer> producer;
    try {
        producer = make();
    } catch (const std::exception &e) {
        prompts.error(ProgramTitle(), QString::fromUtf8(e.what()));
        return false;
    }
    // No report to show, as when JVReport finds no such JV; this returns false without a message.
    if (!producer) return false;
    QtPreviewPrompts previewPrompts(ProgramTitle());
    // The guard keeps a reference to `prompts`, which stays valid because this call waits for the
    // window to close.
    PreviewWindow::ShowAndWait(
        std::make_unique<ReportPages>(std::make_unique<ReportFailureGuard>(std::move(producer), prompts)),
        ProgramTitle(), previewPrompts, title);
    return true;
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
    // JV number 1042 gives "JV 1042". If the JV is not found the title is just "JV ", but then
    // JVReport makes no report and nothing is shown.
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
    // The statement is computed inside the lambda, so it is skipped when there is no printer, and
    // an exception from it is shown to the user by ShowReportPreview.
    return ShowReportPreview(
        prompts, printing, [&] { return StatementReport(ComputeStatement(db, run), companyName, settings); },
        title.empty() ? QString() : title.front().value(0).toString());
}

} // namespace kor
