// "GL History": exactly the history window's records in its order, with
// the report total (left out when there are none); and the same as CSV.
#pragma once

#include "ledger/GLHistoryFilter.h"
#include "reports/engine/CsvRows.h"
#include "reports/engine/PageProducer.h"
#include "reports/engine/ReportSettings.h"

#include <memory>

namespace kor {

// `db` must outlive the producer.
std::unique_ptr<PageProducer> glHistoryReport(Database &db, const GLHistoryFilter &filter,
                                              const ReportSettings &settings);
CsvRows glHistoryCsv(Database &db, const GLHistoryFilter &filter);

} // namespace kor
