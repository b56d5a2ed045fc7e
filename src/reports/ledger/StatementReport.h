// The financial statement report: a computed statement laid out on the page
// (title, period and sub-account captions, the format's columns, one band
// per line styled by its type), and the same figures as CSV.
#pragma once

#include "reports/engine/CsvRows.h"
#include "reports/engine/PageProducer.h"
#include "reports/engine/ReportSettings.h"
#include "statements/StatementComputation.h"

#include <memory>

namespace kor {

std::unique_ptr<PageProducer> statementReport(ComputedStatement statement, const QString &companyName,
                                              const ReportSettings &settings);

// "Line Heading,Line Type" and the printed columns' captions, then one row
// per line with its amounts exact ("1075.00", "-0.125"); a heading line's
// cells are empty.
CsvRows statementCsv(ComputedStatement statement);

} // namespace kor
