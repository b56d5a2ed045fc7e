#include "banking/ui/BankingWindows.h"

#include "banking/ui/BankBookWindow.h"
#include "banking/ui/BankRecWindow.h"
#include "banking/ui/BanksWindow.h"
#include "session/Access.h"
#include "widgets/QtPrompts.h"

namespace kor {

namespace {

std::optional<int> bankArgument(const AreaEnvironment &env)
{
    bool ok = false;
    const int id = env.argument.toInt(&ok);
    return ok && id > 0 ? std::optional<int>(id) : std::nullopt;
}

} // namespace

void RegisterBankingWindows(AreaCommands &areas)
{
    areas.add(QStringLiteral("General/Banks"), [](AreaEnvironment &env) {
        Access access(env.context, env.prompts);
        if (!access.CheckAccess(QStringLiteral("Banks"), QStringLiteral("Banks"))) return;
        auto *window = dynamic_cast<BanksWindow *>(env.windows.find(QStringLiteral("frmBanks")));
        if (!window) window = new BanksWindow(env.context, env.prompts, env.windows, env.mainWindow);
        window->Reshow();
    });
    areas.add(QStringLiteral("General/BankBook"), [&areas](AreaEnvironment &env) {
        if (!env.companyOpen()) return;
        Access access(env.context, env.prompts);
        if (!access.CheckAccess(QStringLiteral("BankBook"), QStringLiteral("Bank Book"))) return;
        static QtPrintingSystem printing; // stateless: asks Qt each time
        auto *window = dynamic_cast<BankBookWindow *>(env.windows.find(QStringLiteral("frmBankBook")));
        if (!window) window = new BankBookWindow(env, areas, printing, env.mainWindow);
        window->OpenOn(bankArgument(env));
    });
    areas.add(QStringLiteral("General/BankRec"), [](AreaEnvironment &env) {
        if (!env.companyOpen()) return;
        Access access(env.context, env.prompts);
        if (!access.CheckAccess(QStringLiteral("BankRec"), QStringLiteral("Bank Reconciliation"))) return;
        static QtPrintingSystem printing;
        auto *window = dynamic_cast<BankRecWindow *>(env.windows.find(QStringLiteral("frmBankRec")));
        if (!window)
            window = new BankRecWindow(env.context, env.prompts, env.windows, printing, env.mainWindow);
        window->OpenOn(bankArgument(env));
    });
}

} // namespace kor
