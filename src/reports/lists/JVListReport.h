// "Journal Vouchers": the JV list as the list window shows it, one line per
// JV, read from the database page by page as the report's pages fill.
#pragma once

#include "reports/engine/CsvRows.h"
#include "reports/engine/ListOrderFilter.h"
#include "reports/engine/PageProducer.h"
#include "reports/engine/ReportSettings.h"

#include <memory>

namespace kor {

class Database;

// The list window's default order: newest period first, highest JV number first.
inline constexpr char JVListDefaultIndex[] = "PeriodJVNumberDESC";

// `db` must outlive the producer.
std::unique_ptr<PageProducer> jvListReport(Database &db, const ListOrderFilter &view,
                                           const ReportSettings &settings);
// The same JVs as CSV.
CsvRows jvListCsv(Database &db, const ListOrderFilter &view);

} // namespace kor
