// Where `kor report ...` writes a report: --out FILE.pdf gets the pages as
// PDF, .txt their text, .csv the report's lines as CSV. Shared by every
// file of report commands.
#pragma once

#include "cli/Commands.h"
#include "reports/engine/CsvRows.h"
#include "reports/engine/PageProducer.h"
#include "reports/engine/ReportSettings.h"

#include <functional>
#include <memory>

namespace kor::cli {

// Takes --out FILE (required; .pdf, .txt or .csv).
QString takeReportOut(QStringList &args);
// Takes --a4.
ReportSettings takeReportSettings(QStringList &args);

// A report in both forms; only the one the file asks for is made.
struct ReportForms
{
    std::function<std::unique_ptr<PageProducer>()> pages;
    std::function<CsvRows()> csv;
};
// Writes the file whole or not at all (an earlier file stays as it was on
// failure) and says what was written.
void writeReport(const ReportForms &report, const QString &path, Context &c);

// `kor report KIND ...`: each file of report commands adds its kinds.
using ReportKinds = std::map<QString, std::function<int(Context &)>>;
void registerLedgerReports(ReportKinds &kinds);

} // namespace kor::cli
