/*
 * Registers the command that checks the user's right to Security, finds or builds the window, and
 * brings it up through reshow().
 */
#include "shell/ui/ShellWindows.h"

#include "session/Access.h"
#include "shell/ui/SecurityWindow.h"
#include "widgets/BusyCursor.h"

#include <QApplication>

namespace kor {

void registerShellWindows(AreaCommands &areas)
{
    areas.add(QStringLiteral("General/Security"), [](AreaEnvironment &env) {
        Access access(env.context, env.prompts);
        if (!access.CheckAccess(QStringLiteral("Security"), QStringLiteral("Security"))) return;
        const BusyCursor busy;
        // One Security window per company: hidden when closed, found again here.
        auto *window = dynamic_cast<SecurityWindow *>(env.windows.find(QStringLiteral("frmUsers")));
        // The cast also gives null when nothing is registered under the name. The main window
        // becomes the parent and so owns the new window.
        if (!window)
            window =
                new SecurityWindow(env.context, env.prompts, env.windows, env.scaleFactor, env.mainWindow);
        window->reshow();
    });
}

} // namespace kor
