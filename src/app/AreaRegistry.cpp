/*
 * Passes one AreaCommands object through the register function of each area in turn; nothing is
 * opened here. runProgram calls this before it builds the main window, which takes the filled
 * object. A new area needs its include above and its call in the list below.
 */
#include "app/AreaRegistry.h"

#include "accounts/ui/AccountsWindows.h"
#include "audit/ui/AuditWindows.h"
#include "banking/ui/BankingWindows.h"
#include "companydata/ui/CompanyDataWindows.h"
#include "glance/ui/GlanceWindows.h"
#include "journal/ui/JournalWindows.h"
#include "ledger/ui/BudgetListWindow.h"
#include "ledger/ui/LedgerWindows.h"
#include "ledger/ui/YearEndDialog.h"
#include "reports/ui/GLReportsWindow.h"
#include "shell/ui/ShellWindows.h"
#include "statements/ui/StatementWindows.h"

namespace kor {

void registerAreaCommands(AreaCommands &areas)
{
    registerCompanyDataWindows(areas);
    registerShellWindows(areas);
    registerJournalWindows(areas);
    registerAccountsWindows(areas);
    registerLedgerWindows(areas);
    registerYearEndWindows(areas);
    registerBudgetWindows(areas);
    registerReportWindows(areas);
    registerStatementWindows(areas);
    registerAuditWindows(areas);
    registerBankingWindows(areas);
    registerGlanceWindows(areas);
}

} // namespace kor
