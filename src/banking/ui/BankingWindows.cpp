#include "banking/ui/BankingWindows.h"

#include "banking/BankLineState.h"
#include "banking/ui/BankLinesWindow.h"
#include "banking/ui/BanksWindow.h"
#include "session/Access.h"

namespace kor {

void RegisterBankingWindows(AreaCommands &areas)
{
    areas.add(QStringLiteral("General/Banks"), [&areas](AreaEnvironment &env) {
        Access access(env.context, env.prompts);
        if (!access.CheckAccess(QStringLiteral("Banks"), QStringLiteral("Banks"))) return;
        auto *window = dynamic_cast<BanksWindow *>(env.windows.find(QStringLiteral("frmBanks")));
        if (!window) {
            AreaEnvironment opener = env;
            window = new BanksWindow(env.context, env.prompts, env.windows, env.mainWindow,
                                     [opener, &areas](int bankId) mutable {
                                         if (const AreaCommand *open = areas.find(BankLinesCommand())) {
                                             opener.argument = bankId;
                                             (*open)(opener);
                                         }
                                     });
        }
        window->Reshow();
    });
    // One bank's statement lines; the argument is its BankID.
    areas.add(BankLinesCommand(), [&areas](AreaEnvironment &env) {
        Access access(env.context, env.prompts);
        if (!access.CheckAccess(QStringLiteral("Banks"), QStringLiteral("Banks"))) return;
        if (!env.companyOpen() || !env.argument.isValid()) return;
        const int bankId = env.argument.toInt();
        if (!env.context.database->findByKey(u"Bank", {bankId})) return;
        auto *window = dynamic_cast<BankLinesWindow *>(env.windows.find(BankLinesWindow::nameFor(bankId)));
        if (!window) window = new BankLinesWindow(env, areas, bankId, env.mainWindow);
        window->Reshow();
    });
}

} // namespace kor
