#include "reports/ui/ListReports.h"

#include "database/Database.h"
#include "reports/engine/ReportPages.h"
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

    bool NextPage(Page &page) override
    {
        if (!m_inner) return false;
        try {
            return m_inner->NextPage(page);
        } catch (const std::exception &e) {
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

bool Preview(Prompts &prompts, PrintingSystem &printing,
             const std::function<std::unique_ptr<PageProducer>()> &make)
{
    if (!PrinterInstalled(printing)) {
        prompts.error(
            ProgramTitle(),
            QStringLiteral("You do not have a default printer defined.\r\rTo preview or print reports a "
                           "printer must be defined, though not necessarily attached."));
        return false;
    }
    std::unique_ptr<PageProducer> producer;
    try {
        producer = make();
    } catch (const std::exception &e) {
        prompts.error(ProgramTitle(), QString::fromUtf8(e.what()));
        return false;
    }
    if (!producer) return false;
    QtPreviewPrompts previewPrompts(ProgramTitle());
    PreviewWindow::ShowAndWait(
        std::make_unique<ReportPages>(std::make_unique<ReportFailureGuard>(std::move(producer), prompts)),
        ProgramTitle(), previewPrompts);
    return true;
}

} // namespace

bool ShowReportPreview(Prompts &prompts, PrintingSystem &printing,
                       const std::function<std::unique_ptr<PageProducer>()> &make)
{
    return Preview(prompts, printing, make);
}

bool ShowJVListReport(Database &db, const ListOrderFilter &view, Prompts &prompts, PrintingSystem &printing,
                      const ReportSettings &settings)
{
    return Preview(prompts, printing, [&] { return JVListReport(db, view, settings); });
}

bool ShowJVReport(Database &db, std::optional<int> jvId, Prompts &prompts, PrintingSystem &printing,
                  const ReportSettings &settings)
{
    if (!jvId) return false;
    return Preview(prompts, printing, [&] { return JVReport(db, *jvId, settings); });
}

bool ShowAccountListReport(Database &db, const ListOrderFilter &view, Prompts &prompts,
                           PrintingSystem &printing, const ReportSettings &settings)
{
    return Preview(prompts, printing, [&] { return AccountListReport(db, view, settings); });
}

} // namespace kor
