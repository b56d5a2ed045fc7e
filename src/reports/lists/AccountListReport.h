// "GL Accounts": the chart of accounts as the accounts window shows it, one
// band per account, the notes wrapping and the band growing to hold them.
#pragma once

#include "reports/engine/CsvRows.h"
#include "reports/engine/ListOrderFilter.h"
#include "reports/engine/PageProducer.h"
#include "reports/engine/ReportSettings.h"

#include <memory>

namespace kor {

class Database;

// The report's own default order: account number.
inline constexpr char AccountListDefaultIndex[] = "GLAccount";

// `db` must outlive the producer.
std::unique_ptr<PageProducer> accountListReport(Database &db, const ListOrderFilter &view,
                                                const ReportSettings &settings);
// The same accounts as CSV.
CsvRows accountListCsv(Database &db, const ListOrderFilter &view);

} // namespace kor
