#include "accounts/ui/AccountsWindows.h"

#include "accounts/ui/GLAccountsWindow.h"
#include "session/Access.h"

namespace kor {

namespace {

// The list window lives until the company changes: the registry destroys
// it then and the next opening builds a new one on the new company.
struct AccountsArea
{
    QPointer<GLAccountsWindow> window;
};

} // namespace

void registerAccountsWindows(AreaCommands &areas)
{
    auto area = std::make_shared<AccountsArea>();
    areas.add(QStringLiteral("GL/Accounts"), [area, &areas](AreaEnvironment &env) {
        if (!Access(env.context, env.prompts)
                 .CheckAccess(QStringLiteral("GLAccounts"), QStringLiteral("GL Accounts")))
            return;
        if (!area->window) {
            area->window = new GLAccountsWindow(env, areas, env.mainWindow);
            area->window->setWindowFlag(Qt::Window);
        } else {
            area->window->resetForMenu();
        }
        GLAccountsWindow *w = area->window;
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->show();
        // Opened for one account (the budget dialog's button): on that account.
        if (env.argument.isValid()) w->showAccount(env.argument.toInt());
        w->raise();
        w->activateWindow();
    });
}

} // namespace kor
