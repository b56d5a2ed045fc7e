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

void RegisterAreaCommands(AreaCommands &areas)
{
    RegisterCompanyDataWindows(areas);
    RegisterShellWindows(areas);
    RegisterJournalWindows(areas);
    RegisterAccountsWindows(areas);
    RegisterLedgerWindows(areas);
    RegisterYearEndWindows(areas);
    RegisterBudgetWindows(areas);
    RegisterReportWindows(areas);
    RegisterStatementWindows(areas);
    RegisterAuditWindows(areas);
    RegisterBankingWindows(areas);
    RegisterGlanceWindows(areas);
}

} // namespace kor
