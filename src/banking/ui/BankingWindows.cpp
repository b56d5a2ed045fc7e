/*
 * Adds the banking area's commands to the registry, each a lambda that opens one kind of window. A
 * command checks the user's right, looks for a live window by its object name, creates one if
 * there is none and then shows it through reshow() or openOn(). The lookup relies on the windows
 * entering and leaving the registry themselves.
 */
#include "banking/ui/BankingWindows.h"

#include "banking/BankLineState.h"
#include "banking/ui/BankBookWindow.h"
#include "banking/ui/BankLinesWindow.h"
#include "banking/ui/BankRecWindow.h"
#include "banking/ui/BanksWindow.h"
#include "session/Access.h"
#include "widgets/QtPrompts.h"

namespace kor {

namespace {

// An argument that is unset or not a number fails toInt(), and 0 or less is no id either: 12 gives
// bank 12, 0 gives no bank.
std::optional<int> bankArgument(const AreaEnvironment &env)
{
    bool ok = false;
    const int id = env.argument.toInt(&ok);
    return ok && id > 0 ? std::optional<int>(id) : std::nullopt;
}

} // namespace

// The lambdas keep a reference to areas, so it must stay in place for as long as the commands can
// run.
void registerBankingWindows(AreaCommands &areas)
{
    areas.add(QStringLiteral("General/Banks"), [&areas](AreaEnvironment &env) {
        Access access(env.context, env.prompts);
        if (!access.CheckAccess(QStringLiteral("Banks"), QStringLiteral("Banks"))) return;
        auto *window = dynamic_cast<BanksWindow *>(env.windows.find(QStringLiteral("frmBanks")));
        if (!window) {
            // The callback runs long after this command has returned, so it holds its own copy of
            // the environment and sets the bank id in that.
            AreaEnvironment opener = env;
            window = new BanksWindow(env.context, env.prompts, env.windows, env.mainWindow,
                                     [opener, &areas](int bankId) mutable {
                                         // Looked up when the user asks for the lines, so the
                                         // order of registration does not matter.
                                         if (const AreaCommand *open = areas.find(bankLinesCommand())) {
                                             opener.argument = bankId;
                                             (*open)(opener);
                                         }
                                     });
        }
        window->reshow();
    });
    // One bank's statement lines; the argument is its BankID.
    areas.add(bankLinesCommand(), [&areas](AreaEnvironment &env) {
        Access access(env.context, env.prompts);
        if (!access.CheckAccess(QStringLiteral("Banks"), QStringLiteral("Banks"))) return;
        if (!env.companyOpen() || !env.argument.isValid()) return;
        const int bankId = env.argument.toInt();
        // An id without a Bank record opens no window.
        if (!env.context.database->findByKey(u"Bank", {bankId})) return;
        auto *window = dynamic_cast<BankLinesWindow *>(env.windows.find(BankLinesWindow::nameFor(bankId)));
        if (!window) window = new BankLinesWindow(env, areas, bankId, env.mainWindow);
        window->reshow();
    });
    areas.add(QStringLiteral("General/BankBook"), [&areas](AreaEnvironment &env) {
        if (!env.companyOpen()) return;
        Access access(env.context, env.prompts);
        if (!access.CheckAccess(QStringLiteral("BankBook"), QStringLiteral("Bank Book"))) return;
        // Static because the window keeps a reference to it after the command has returned.
        static QtPrintingSystem printing; // stateless: asks Qt each time
        auto *window = dynamic_cast<BankBookWindow *>(env.windows.find(QStringLiteral("frmBankBook")));
        if (!window) window = new BankBookWindow(env, areas, printing, env.mainWindow);
        window->openOn(bankArgument(env));
    });
    areas.add(QStringLiteral("General/BankRec"), [](AreaEnvironment &env) {
        if (!env.companyOpen()) return;
        Access access(env.context, env.prompts);
        if (!access.CheckAccess(QStringLiteral("BankRec"), QStringLiteral("Bank Reconciliation"))) return;
        static QtPrintingSystem printing;
        auto *window = dynamic_cast<BankRecWindow *>(env.windows.find(QStringLiteral("frmBankRec")));
        if (!window)
            window = new BankRecWindow(env.context, env.prompts, env.windows, printing, env.mainWindow);
        window->openOn(bankArgument(env));
    });
}

} // namespace kor
