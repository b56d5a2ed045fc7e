// The commands of the main menu and toolbar that open the windows of the
// ledger's areas (accounts, JVs, totals, reports, security, pack...). Each
// area registers its openers from its own library; the main window only
// looks them up, so the shell never includes an area's windows.
#pragma once

#include "session/CompanyContext.h"
#include "session/PrinterCheck.h"
#include "session/Prompts.h"
#include "session/StatementRun.h"
#include "session/WindowRegistry.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QWidget;

namespace kor {

// What an opener gets to work with: the open company (no database when none
// is open), whether companies live on a server, the prompts, the registry of
// open windows, the printers, the main window and the screen's ScaleFactor.
struct AreaEnvironment
{
    CompanyContext &context;
    bool serverMode;
    Prompts &prompts;
    WindowRegistry &windows;
    PrintingSystem &printing;
    QWidget *mainWindow;
    // Screen pixels per inch / 96: every pixel size a window sets is scaled by it.
    double scaleFactor = 1.0;
    // What a window hands over when it runs another area's command (the
    // GLAccountID of the current account for "GL/History" from the accounts
    // window, say); null from the main menu.
    QVariant argument = {};

    bool companyOpen() const { return context.database != nullptr; }
};

using AreaCommand = std::function<void(AreaEnvironment &)>;

// What the report selector's statement page asks of the statements area.
// The statements windows fill these at start-up, so the selector depends on
// no statement window; an empty function means the area is not built in.
struct StatementActions
{
    // Opens the statement editor on `stmtId`, or on a new statement when null.
    std::function<void(AreaEnvironment &, std::optional<int> stmtId)> edit;
    // Deletes the statement through its cascade, asking first; true when deleted.
    std::function<bool(AreaEnvironment &, int stmtId)> remove;
    // Validates the statement, showing the validation window when it fails;
    // false when the user stopped the run there.
    std::function<bool(AreaEnvironment &, int stmtId)> validate;
    // Computes the statement and shows it in the preview.
    std::function<void(AreaEnvironment &, const StatementRun &)> preview;
    // Set by the selector: told the StmtID when an editor's OK stored its
    // statement, so the selector's list can move to it.
    std::function<void(int stmtId)> saved;
};

// Command names: "GL/Accounts", "GL/JVs", "GL/Budget", "GL/Totals",
// "GL/History", "GL/Reports", "GL/Glance", "General/PackRepair", "General/Import",
// "General/Security", "General/AuditTrail", "General/BackupOptions", "General/Backup",
// "General/Banks", "General/BankLines", "General/BankBook", "General/BankRec" (argument: the BankID).
class AreaCommands
{
public:
    void add(const QString &name, AreaCommand command) { m_commands[name] = std::move(command); }
    const AreaCommand *find(const QString &name) const
    {
        const auto it = m_commands.find(name);
        return it == m_commands.end() ? nullptr : &it->second;
    }

    QStringList names() const
    {
        QStringList list;
        for (const auto &entry : m_commands)
            list << entry.first;
        return list;
    }

    StatementActions statements;
    // Shows the Year-End dialog for the company's fiscal year; true when it
    // ended with OK (the carry-forward was done). Empty when the ledger's
    // year-end is not built in.
    std::function<bool(AreaEnvironment &)> yearEnd;
    // Stores the company record that closes `fiscalYear` (run by
    // `storeRecord`) together with a fresh carry-forward, in one transaction
    // under the locks that keep writers of JVs out; returns the refusal's
    // text, empty when closed. Empty when the ledger is not built in.
    std::function<QString(Database &, int fiscalYear, const std::function<void()> &storeRecord)> closeYear;
    // Run after a company has opened and its user logged in (the windows a
    // company's settings ask to show then).
    std::vector<AreaCommand> companyOpened;

private:
    std::map<QString, AreaCommand> m_commands;
};

} // namespace kor
