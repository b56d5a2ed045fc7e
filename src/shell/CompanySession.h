// Opening, checking and closing the one open company, and the flag that
// enables the company menus. Reports its own errors through Prompts.
#pragma once

#include "session/CompanyContext.h"
#include "session/Prompts.h"
#include "session/WindowRegistry.h"

#include <functional>

namespace kor {

class CompanySession
{
public:
    // `remoteHost` not empty means server mode: companies are databases there.
    CompanySession(Prompts &prompts, WindowRegistry &windows, QString remoteHost = {});

    // Opens the company at `path` (a folder, or a server database name),
    // closing the open one first. `name` may be empty; it only words the
    // messages. True when the company is open and usable; an empty Company
    // table is usable (the caller starts the New Company Wizard).
    bool OpenCompany(const QString &name, const QString &path);
    // Closes every company window and the database; throws ShellError when a
    // window refuses to close, keeping the company open.
    void CloseCompany();

    void SetCompanyMenusEnabled(bool enabled);
    bool companyMenusEnabled() const { return m_menusEnabled; }
    // The main window follows the flag through this.
    std::function<void(bool)> onMenusEnabledChanged;
    // Lets queued window events run between asking windows to close and
    // checking them (the windowed program processes its event queue).
    std::function<void()> pendingEvents;
    // Repairs the Company table of a damaged company (by default the
    // engine's repair of that one table; throws DbError when it cannot).
    // Empty: a damaged company fails to open.
    std::function<void(const QString &path)> repairCompanyTable;
    // Called once the repair had to store the placeholder Company record:
    // the program opens the Your Company window so it is typed again.
    std::function<void()> onCompanyDataLost;

    bool isOpen() const { return m_context.database != nullptr; }
    bool serverMode() const { return !m_remoteHost.isEmpty(); }
    const QString &remoteHost() const { return m_remoteHost; }
    CompanyContext &context() { return m_context; }
    const QString &currentDatabasePath() const { return m_context.databasePath; }
    void setCurrentDatabasePath(const QString &path) { m_context.databasePath = path; }

    // Whether the Company table holds no record: the wizard's cue.
    bool companyEmpty() const { return isOpen() && !m_context.company; }

private:
    QString openingPrefix(const QString &name, const QString &path) const;
    void connect(const QString &path);
    bool repairAndOpen(const QString &name, const QString &path, const QString &message);

    Prompts &m_prompts;
    WindowRegistry &m_windows;
    QString m_remoteHost;
    CompanyContext m_context;
    bool m_menusEnabled = false;
};

// The record the Your Company window gives a new Company record.
Record newCompanyRecord(int fiscalYear);

// Whether the company was created by another version of the program, whose
// data must be imported before this one works on it.
bool isPreviousVersionCompany(const std::optional<Record> &company);
// The refusal shown then, naming the company's folder or database.
QString previousVersionMessage(const QString &path);

} // namespace kor
