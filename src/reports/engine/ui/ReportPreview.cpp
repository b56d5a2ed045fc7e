#include "reports/engine/ui/ReportPreview.h"

#include "reports/engine/ReportPages.h"
#include "reports/engine/ui/PreviewPrompts.h"
#include "reports/engine/ui/PreviewWindow.h"
#include "session/PrinterCheck.h"
#include "session/ProgramTexts.h"
#include "session/Prompts.h"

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

    bool nextPage(Page &page) override
    {
        if (!m_inner) return false;
        try {
            return m_inner->nextPage(page);
        } catch (const std::exception &e) {
            m_inner.reset();
            m_prompts.error(programTitle(), QStringLiteral("The report could not be completed:\r") +
                                                QString::fromUtf8(e.what()));
            return false;
        }
    }

private:
    std::unique_ptr<PageProducer> m_inner;
    Prompts &m_prompts;
};

} // namespace

bool showReportPreview(Prompts &prompts, PrintingSystem &printing,
                       const std::function<std::unique_ptr<PageProducer>()> &make, const QString &title)
{
    if (!PrinterInstalled(printing)) {
        prompts.error(programTitle(), noPrinterMessage());
        return false;
    }
    std::unique_ptr<PageProducer> producer;
    try {
        producer = make();
    } catch (const std::exception &e) {
        prompts.error(programTitle(), QString::fromUtf8(e.what()));
        return false;
    }
    if (!producer) return false;
    QtPreviewPrompts previewPrompts(programTitle());
    PreviewWindow::showAndWait(
        std::make_unique<ReportPages>(std::make_unique<ReportFailureGuard>(std::move(producer), prompts)),
        programTitle(), previewPrompts, title);
    return true;
}

} // namespace kor
