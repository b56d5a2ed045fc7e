/*
 * Adds the command that opens the banks list: it checks the access right, then reuses the
 * registered frmBanks window or creates one, and shows it with fresh rows.
 */
#include "banking/ui/BankingWindows.h"

#include "banking/ui/BanksWindow.h"
#include "session/Access.h"

namespace kor {

void RegisterBankingWindows(AreaCommands &areas)
{
    areas.add(QStringLiteral("General/Banks"), [](AreaEnvironment &env) {
        Access access(env.context, env.prompts);
        if (!access.CheckAccess(QStringLiteral("Banks"), QStringLiteral("Banks"))) return;
        auto *window = dynamic_cast<BanksWindow *>(env.windows.find(QStringLiteral("frmBanks")));
        if (!window) window = new BanksWindow(env.context, env.prompts, env.windows, env.mainWindow);
        window->Reshow();
    });
}

} // namespace kor
