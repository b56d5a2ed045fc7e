// Sends a report's pages to a printer, honouring the copy logic: collated or
// short-changed copies go as one job each, other copies as one job.
#pragma once

#include "reports/engine/PrintPlan.h"

#include <functional>

class QPrinter;

namespace kor {

class ReportPages;

// The printer's range and copy choices are read from `printer`; `betweenJobs`
// runs after every job (the window redraws itself there). Returns the plan
// that was carried out; jobs == 0 when the printer could not start.
PrintJobs printReport(QPrinter &printer, const ReportPages &pages,
                      const std::function<void()> &betweenJobs = {});

} // namespace kor
