/*
 * Registers the commands that open the backup options, backup, pack/repair and import windows.
 * Each checks that a company is open; the backup pair also turns away server companies, and the
 * other two ask for an access right. When a check fails the command returns without opening its
 * window.
 */
#include "database/company/windows/ui/CompanyDataWindows.h"

#include "database/company/windows/ui/BackupOptionsWindow.h"
#include "database/company/windows/ui/BackupWindow.h"
#include "database/company/windows/ui/ImportWindow.h"
#include "database/company/windows/ui/PackWindow.h"
#include "shell/Access.h"

namespace kor {

namespace {

bool CompanyOpen(const AreaEnvironment &env)
{
    return env.session.isOpen();
}

// Backups copy a company folder; a server company has none.
bool LocalCompanyOpen(const AreaEnvironment &env)
{
    // The open check comes first, so the server mode is asked of an open session only.
    return CompanyOpen(env) && !env.session.serverMode();
}

} // namespace

void RegisterCompanyDataWindows(AreaCommands &commands)
{
    // The handlers capture nothing and get the environment when called, so the checks see the
    // session as it is then.
    commands.add(QStringLiteral("General/BackupOptions"), [](AreaEnvironment &env) {
        // The options window also needs the context's company to be set.
        if (!LocalCompanyOpen(env) || !env.session.context().company) return;
        BackupOptionsWindow window(env.session.context(), env.prompts, env.mainWindow);
        window.exec();
    });
    commands.add(QStringLiteral("General/Backup"), [](AreaEnvironment &env) {
        if (!LocalCompanyOpen(env)) return;
        BackupWindow window(env.session.context(), env.windows, env.prompts, env.mainWindow);
        window.exec();
    });
    commands.add(QStringLiteral("General/PackRepair"), [](AreaEnvironment &env) {
        if (!CompanyOpen(env)) return;
        // The right is checked before the window is built, so a refusal leaves nothing to undo.
        if (!Access(env.session.context(), env.prompts)
                 .CheckAccess(QStringLiteral("PackRepair"), QStringLiteral("Pack/Repair")))
            return;
        PackWindow window(env.session.context(), env.windows, env.prompts, env.mainWindow);
        window.exec();
    });
    commands.add(QStringLiteral("General/Import"), [](AreaEnvironment &env) {
        if (!CompanyOpen(env)) return;
        if (!Access(env.session.context(), env.prompts)
                 .CheckAccess(QStringLiteral("Import"), QStringLiteral("Import")))
            return;
        ImportWindow window(env.session.context(), env.windows, env.prompts, env.scaleFactor, env.mainWindow);
        window.exec();
    });
}

} // namespace kor
