/*
 * Registers four "General/" commands, each a lambda that tests whether its window may open, builds
 * it on the stack and runs it modally. The backup pair needs a company that is open outside server
 * mode; pack/repair and import take an open company in either mode but must also pass an access
 * check. Each run gets a fresh window that is gone once exec() returns.
 */
#include "companydata/ui/CompanyDataWindows.h"

#include "companydata/ui/BackupOptionsWindow.h"
#include "companydata/ui/BackupWindow.h"
#include "companydata/ui/ImportWindow.h"
#include "companydata/ui/PackWindow.h"
#include "session/Access.h"

namespace kor {

namespace {

bool companyOpen(const AreaEnvironment &env)
{
    return env.companyOpen();
}

// Backups copy a company folder; a server company has none.
bool localCompanyOpen(const AreaEnvironment &env)
{
    return companyOpen(env) && !env.serverMode;
}

} // namespace

void registerCompanyDataWindows(AreaCommands &commands)
{
    commands.add(QStringLiteral("General/BackupOptions"), [](AreaEnvironment &env) {
        if (!localCompanyOpen(env) || !env.context.company) return;
        BackupOptionsWindow window(env.context, env.prompts, env.mainWindow);
        window.exec();
    });
    commands.add(QStringLiteral("General/Backup"), [](AreaEnvironment &env) {
        if (!localCompanyOpen(env)) return;
        BackupWindow window(env.context, env.windows, env.prompts, env.mainWindow);
        window.exec();
    });
    commands.add(QStringLiteral("General/PackRepair"), [](AreaEnvironment &env) {
        if (!companyOpen(env)) return;
        // Comes after the open test, so with no company open the access check isn't run at all.
        if (!Access(env.context, env.prompts)
                 .CheckAccess(QStringLiteral("PackRepair"), QStringLiteral("Pack/Repair")))
            return;
        PackWindow window(env.context, env.windows, env.prompts, env.mainWindow);
        window.exec();
    });
    commands.add(QStringLiteral("General/Import"), [](AreaEnvironment &env) {
        if (!companyOpen(env)) return;
        if (!Access(env.context, env.prompts).CheckAccess(QStringLiteral("Import"), QStringLiteral("Import")))
            return;
        // The scale factor goes along because this window sizes its progress bar by it.
        ImportWindow window(env.context, env.windows, env.prompts, env.scaleFactor, env.mainWindow);
        window.exec();
    });
}

} // namespace kor
