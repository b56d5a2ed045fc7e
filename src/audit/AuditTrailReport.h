// "Audit Trail": the trail's entries newest first under the list's filter,
// as pages or as CSV, read a page of entries at a time as the report fills.
#pragma once

#include "database/audit/AuditChain.h"
#include "reports/engine/CsvRows.h"
#include "reports/engine/PageProducer.h"
#include "reports/engine/ReportSettings.h"

#include <memory>

namespace kor {

// `db` must outlive the producer.
std::unique_ptr<PageProducer> auditTrailReport(Database &db, const AuditFilter &filter,
                                               const ReportSettings &settings);
CsvRows auditTrailCsv(Database &db, const AuditFilter &filter);

} // namespace kor
