/*
 * Registers four menu commands by name. Each handler tests its conditions when the command runs,
 * not at registration, and returns without a window if they fail; otherwise it builds a dialog on
 * the stack and blocks in exec() until that closes. The two backup commands need a local company,
 * while pack/repair and import accept a server one and ask for access instead.
 */
#include "companydata/ui/CompanyDataWindows.h"

#include "companydata/ui/BackupOptionsWindow.h"
#include "companydata/ui/BackupWindow.h"
#include "companydata/ui/ImportWindow.h"
#include "companydata/ui/PackWindow.h"
#include "session/Access.h"

namespace kor {

namespace {

bool CompanyOpen(const AreaEnvironment &env)
{
    return env.companyOpen();
}

// Backups copy a company folder; a server company has none.
bool LocalCompanyOpen(const AreaEnvironment &env)
{
    return CompanyOpen(env) && !env.serverMode;
}

} // namespace

void RegisterCompanyDataWindows(AreaCommands &commands)
{
    commands.add(QStringLiteral("General/BackupOptions"), [](AreaEnvironment &env) {
        // An open company is not enough here: the context's company must be set as well.
        if (!LocalCompanyOpen(env) || !env.context.company) return;
        BackupOptionsWindow window(env.context, env.prompts, env.mainWindow);
        window.exec();
    });
    commands.add(QStringLiteral("General/Backup"), [](AreaEnvironment &env) {
        if (!LocalCompanyOpen(env)) return;
        BackupWindow window(env.context, env.windows, env.prompts, env.mainWindow);
        window.exec();
    });
    commands.add(QStringLiteral("General/PackRepair"), [](AreaEnvironment &env) {
        if (!CompanyOpen(env)) return;
        // Asked after the open test, so without a company no access check runs.
        if (!Access(env.context, env.prompts)
                 .CheckAccess(QStringLiteral("PackRepair"), QStringLiteral("Pack/Repair")))
            return;
        PackWindow window(env.context, env.windows, env.prompts, env.mainWindow);
        window.exec();
    });
    commands.add(QStringLiteral("General/Import"), [](AreaEnvironment &env) {
        if (!CompanyOpen(env)) return;
        if (!Access(env.context, env.prompts).CheckAccess(QStringLiteral("Import"), QStringLiteral("Import")))
            return;
        ImportWindow window(env.context, env.windows, env.prompts, env.scaleFactor, env.mainWindow);
        window.exec();
    });
}

} // namespace kor
