/*
 * Prints a range of finished pages in as many jobs as the copy plan asks for. The pages are const
 * here, so the caller lays out the whole report first.
 */
#include "reports/engine/ui/ReportPrinter.h"

#include "reports/engine/ReportPages.h"
#include "reports/engine/render/PainterRenderer.h"

#include <QPrinter>

namespace kor {

PrintJobs printReport(QPrinter &printer, const ReportPages &pages, const std::function<void()> &betweenJobs)
{
    const int count = pages.pageCount();
    int first = 1, last = count;
    // Choosing 5 to 99 in a report of 12 pages prints 5 to 12.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = std::min(printer.toPage(), count);
    }
    const int copies = printer.copyCount();
    // Ask for the copies, then read back what the driver will make itself.
    const int printerCopies = printer.supportsMultipleCopies() ? printer.copyCount() : 1;
    PrintJobs plan = planPrintJobs(copies, printer.collateCopies(), printerCopies);
    printer.setCopyCount(plan.deviceCopies);
    printer.setFullPage(true);
    for (int job = 0; job < plan.jobs; ++job) {
        // Each job gets a new producer, because rendering reads one through to its end.
        KeptPages range(pages, first, last);
        if (!renderPages(printer, range)) return {0, plan.deviceCopies};
        if (betweenJobs) betweenJobs();
    }
    return plan;
}

} // namespace kor
