// The Add New Company / Edit Company / Create Sample Data dialog's model: its
// checks in order, registering the entry in Kor.ini, and creating and opening
// the company's database.
#pragma once

#include "session/Prompts.h"
#include "shell/CompanyRegistry.h"
#include "shell/CompanySession.h"

#include <functional>

namespace kor {

class CompanyDatabaseModel
{
public:
    enum class Mode
    {
        Add,
        Edit,
        Sample
    };
    enum class Focus
    {
        None,
        Name,
        Database
    };
    enum class Result
    {
        Stay,
        Cancelled,
        Registered
    };

    CompanyDatabaseModel(Mode mode, CompanyRegistry &companies, Prompts &prompts, QString programFolder,
                         QString remoteHost = {});

    QString name;
    QString database;
    bool nameReadOnly = false;
    // The entry being edited (Edit mode): removed when the new one is written.
    QString originalName;

    Mode mode() const { return m_mode; }
    QString caption() const;
    QString databaseLabel() const;
    bool browseVisible() const { return m_remoteHost.isEmpty(); }
    bool serverMode() const { return !m_remoteHost.isEmpty(); }
    Focus focus() const { return m_focus; }

    // The first program folder + "DataN" (N = 1..999) that does not exist;
    // empty when all do.
    static QString proposeDirectory(const QString &programFolder);

    // OK: checks, shows the first refusal and keeps the dialog (Stay), or
    // writes the entry (Registered). Both boxes empty is Cancelled.
    Result accept();

    // After Registered: creates the tables where the mode says so and opens
    // the company through the session. `login` asks for the login and
    // `wizard` runs the New Company Wizard on an empty company with the name.
    // Errors of creation are shown; the entry stays written.
    void createAndOpen(CompanySession &session, const std::function<bool()> &login,
                       const std::function<void(const QString &name)> &wizard);

private:
    void loadSample(CompanySession &session);
    Result refuse(const QString &message, Focus focus);

    Mode m_mode;
    CompanyRegistry &m_companies;
    Prompts &m_prompts;
    QString m_programFolder;
    QString m_remoteHost;
    Focus m_focus = Focus::None;
};

} // namespace kor
