// The commands of the main menu and toolbar that open the windows of the
// ledger's areas (accounts, JVs, totals, reports, security, pack...). Each
// area registers its openers from its own library; the main window only
// looks them up, so the shell never includes an area's windows.
#pragma once

#include "shell/CompanySession.h"
#include "shell/Prompts.h"
#include "shell/WindowRegistry.h"

#include <QString>
#include <functional>
#include <map>

class QWidget;

namespace kor {

class KorIni;

// What an opener gets to work with: the open company (session.context()),
// the prompts, the registry of open windows, the settings, the main window
// and the screen's ScaleFactor.
struct AreaEnvironment
{
    CompanySession &session;
    Prompts &prompts;
    WindowRegistry &windows;
    KorIni &ini;
    QWidget *mainWindow;
    // Screen pixels per inch / 96: every pixel size a window sets is scaled by it.
    double scaleFactor = 1.0;
};

using AreaCommand = std::function<void(AreaEnvironment &)>;

// Command names: "GL/Accounts", "GL/JVs", "GL/Budget", "GL/Totals",
// "GL/History", "GL/Reports", "General/PackRepair", "General/Import",
// "General/Security", "General/BackupOptions", "General/Backup".
class AreaCommands
{
public:
    void add(const QString &name, AreaCommand command) { m_commands[name] = std::move(command); }
    const AreaCommand *find(const QString &name) const
    {
        const auto it = m_commands.find(name);
        return it == m_commands.end() ? nullptr : &it->second;
    }

private:
    std::map<QString, AreaCommand> m_commands;
};

} // namespace kor
