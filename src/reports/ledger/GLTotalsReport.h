// "GL Totals": the totals window's rows (same filter and order) under its
// data choice, landscape, with the report totals except on Auto; and the
// same lines as CSV.
#pragma once

#include "ledger/GLTotals.h"
#include "reports/engine/CsvRows.h"
#include "reports/engine/PageProducer.h"
#include "reports/engine/ReportSettings.h"

#include <memory>

namespace kor {

std::unique_ptr<PageProducer> glTotalsReport(std::vector<GLTotalsRow> rows, GLTotalsData data,
                                             const ReportSettings &settings);
CsvRows glTotalsCsv(std::vector<GLTotalsRow> rows, GLTotalsData data);

} // namespace kor
