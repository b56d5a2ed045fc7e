// One JV with its lines: the header in the title, the lines split into Debit
// and Credit columns, and the totals after the last line.
#pragma once

#include "reports/engine/CsvRows.h"
#include "reports/engine/PageProducer.h"
#include "reports/engine/ReportSettings.h"

#include <memory>
#include <optional>

namespace kor {

class Database;

// The JV with this JVID; nullptr when there is none. `db`
// must outlive the producer.
std::unique_ptr<PageProducer> jvReport(Database &db, int jvId, const ReportSettings &settings);
// Its lines as CSV (Debit, Credit, Account no., Name) and the totals line;
// nothing when there is no such JV.
std::optional<CsvRows> jvCsv(Database &db, int jvId);

} // namespace kor
