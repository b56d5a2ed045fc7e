#include "app/AreaRegistry.h"

#include "accounts/ui/AccountsWindows.h"
#include "companydata/ui/CompanyDataWindows.h"
#include "journal/ui/JournalWindows.h"
#include "shell/ui/ShellWindows.h"

namespace kor {

void RegisterAreaCommands(AreaCommands &areas)
{
    RegisterCompanyDataWindows(areas);
    RegisterShellWindows(areas);
    RegisterJournalWindows(areas);
    RegisterAccountsWindows(areas);
}

} // namespace kor
