// The entry points the accounts and JV windows call to preview their
// reports: each checks for a default printer, lays the report out from the
// database and shows it in the preview window, returning when it closes.
#pragma once

#include "ledger/BudgetRows.h"
#include "reports/engine/ListOrderFilter.h"
#include "reports/engine/ReportSettings.h"

#include "reports/engine/ui/ReportPreview.h"

#include <functional>
#include <memory>
#include <optional>

namespace kor {

struct StatementRun;
class Database;
class Prompts;
class PrintingSystem;
class PageProducer;

// Start-up: the windows print on A4 from now on when the default printer's
// paper is A4 (Letter when it is not, or when there is no printer).
void takeDefaultPrinterPaper();

// "Journal Vouchers": the JVs of the list window, in its order (default
// newest period first) and under its filter. Returns false when nothing was
// shown (no default printer, or the database refused; the user was told
// through `prompts`).
bool showJVListReport(Database &db, const ListOrderFilter &view, Prompts &prompts, PrintingSystem &printing,
                      const ReportSettings &settings = {});

// One JV with its lines, titled "JV:  " + its number. With no JV selected
// (`jvId` empty) it does nothing and returns false.
bool showJVReport(Database &db, std::optional<int> jvId, Prompts &prompts, PrintingSystem &printing,
                  const ReportSettings &settings = {});

// "GL Accounts": the accounts of the accounts window, in its order (default
// account number) and under its filter.
bool showAccountListReport(Database &db, const ListOrderFilter &view, Prompts &prompts,
                           PrintingSystem &printing, const ReportSettings &settings = {});

// "GL Budget": the budget list's rows under its filter and in its order.
bool showBudgetReport(Database &db, const BudgetListFilter &filter, BudgetOrder order, Prompts &prompts,
                      PrintingSystem &printing, const ReportSettings &settings = {});
// A financial statement computed for the run, titled by the statement and
// headed by the company's name.
bool showStatementReport(Database &db, const StatementRun &run, const QString &companyName, Prompts &prompts,
                         PrintingSystem &printing, const ReportSettings &settings = {});

} // namespace kor
