// Sends a report's pages to a printer, honouring the copy logic: collated or
// short-changed copies go as one job each, other copies as one job.
#pragma once

#include "reports/PrintPlan.h"

#include <functional>
#include <vector>

class QPrinter;

namespace kor {

struct Page;

// The printer's range and copy choices are read from `printer`; `betweenJobs`
// runs after every job (the window redraws itself there). Returns the plan
// that was carried out; jobs == 0 when the printer could not start.
PrintJobs PrintReport(QPrinter &printer, const std::vector<Page> &pages,
                      const std::function<void()> &betweenJobs = {});

} // namespace kor
