/*
 * Puts the audit trail's command into the area table; running it checks the user's access, then
 * shows the existing window or makes one.
 */
#include "audit/ui/AuditWindows.h"

#include "audit/ui/AuditTrailWindow.h"
#include "session/Access.h"
#include "widgets/BusyCursor.h"
#include "widgets/QtPrompts.h"

#include <QApplication>

namespace kor {

void registerAuditWindows(AreaCommands &areas)
{
    areas.add(QStringLiteral("General/AuditTrail"), [](AreaEnvironment &env) {
        // Who changed what reads every user's work: for those who keep security.
        Access access(env.context, env.prompts);
        if (!access.CheckAccess(QStringLiteral("Security"), QStringLiteral("Audit Trail"))) return;
        const BusyCursor busy;
        // The cast gives null when the registry finds no such window, and then a new one is made
        // under the main window.
        auto *window = dynamic_cast<AuditTrailWindow *>(env.windows.find(QStringLiteral("frmAuditTrail")));
        if (!window)
            window =
                new AuditTrailWindow(env.context, env.prompts, env.windows, env.printing, env.mainWindow);
        window->reshow();
    });
}

} // namespace kor
