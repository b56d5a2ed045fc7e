// One JV with its lines: the header in the title, the lines split into Debit
// and Credit columns, and the totals after the last line.
#pragma once

#include "reports/ReportSettings.h"
#include "reports/engine/PageProducer.h"

#include <memory>

namespace kor {

class Database;

// The JV with this JVID; nullptr when there is none. `db`
// must outlive the producer.
std::unique_ptr<PageProducer> JVReport(Database &db, int jvId, const ReportSettings &settings);

} // namespace kor
