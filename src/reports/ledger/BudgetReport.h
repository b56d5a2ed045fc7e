// "GL Budget": the budget list as the window shows it (same filter and
// order), one line per row with the stored amounts; no totals. Also its
// CSV form: the column captions, then one row per printed line.
#pragma once

#include "ledger/BudgetRows.h"
#include "reports/engine/PageProducer.h"
#include "reports/engine/ReportSettings.h"

#include "reports/engine/CsvRows.h"
#include <memory>

namespace kor {

// `db` must outlive the producer.
std::unique_ptr<PageProducer> budgetReport(Database &db, const BudgetListFilter &filter, BudgetOrder order,
                                           const ReportSettings &settings);

// The report's lines as CSV (amounts exact, '-' for credits), read as lazily
// as the report. `db` must outlive the rows.
CsvRows budgetReportCsv(Database &db, const BudgetListFilter &filter, BudgetOrder order);

} // namespace kor
