/*
 * Checks what was entered for a company, writes it to the company list, then creates and opens the
 * database behind it. The caller fills name and database, calls accept, and goes on to
 * createAndOpen only after Registered. The mode, and whether a remote host was given, decide which
 * checks and steps apply: with a host, database is a name on that server, otherwise a folder.
 * After a refusal, focus() tells which field to correct.
 */
#include "shell/CompanyDatabaseModel.h"

#include "session/ProgramTexts.h"
#include "session/ShellError.h"

#include "companydata/CompanyDataError.h"
#include "companydata/SampleData.h"

#include <QDir>
#include <QFileInfo>

namespace kor {

CompanyDatabaseModel::CompanyDatabaseModel(Mode mode, CompanyRegistry &companies, Prompts &prompts,
                                           QString programFolder, QString remoteHost)
    : m_mode(mode), m_companies(companies), m_prompts(prompts), m_programFolder(std::move(programFolder)),
      m_remoteHost(std::move(remoteHost))
{
    if (m_mode == Mode::Sample) {
        name = sampleCompanyName();
        nameReadOnly = true;
        // The folder name is appended directly, so programFolder must end with a separator:
        // "C:/Kor/" gives "C:/Kor/Data".
        database = m_programFolder + QStringLiteral("Data");
    } else if (m_mode == Mode::Add && !serverMode()) {
        database = proposeDirectory(m_programFolder);
    }
}

QString CompanyDatabaseModel::caption() const
{
    switch (m_mode) {
    case Mode::Add:
        return QStringLiteral("Add New Company");
    case Mode::Edit:
        return QStringLiteral("Edit Company");
    case Mode::Sample:
        return QStringLiteral("Create Sample Data");
    }
    return {};
}

QString CompanyDatabaseModel::databaseLabel() const
{
    return serverMode() ? QStringLiteral("Database Name:") : QStringLiteral("Database Directory:");
}

QString CompanyDatabaseModel::proposeDirectory(const QString &programFolder)
{
    // With Data1 and Data2 present the result ends in Data3. A plain file of that name also counts
    // as taken.
    for (int n = 1; n <= 999; ++n) {
        const QString candidate = programFolder + QStringLiteral("Data%1").arg(n);
        if (!QFileInfo::exists(candidate)) return candidate;
    }
    return {};
}

CompanyDatabaseModel::Result CompanyDatabaseModel::refuse(const QString &message, Focus focus)
{
    m_focus = focus;
    m_prompts.error(programTitle(), message);
    return Result::Stay;
}

CompanyDatabaseModel::Result CompanyDatabaseModel::accept()
{
    // Cleared first, so the field of an earlier refusal does not linger after a successful or
    // cancelled attempt.
    m_focus = Focus::None;
    // Tested before the single fields, so OK on an empty dialog closes it instead of complaining
    // about the name.
    if (name.isEmpty() && database.isEmpty()) return Result::Cancelled;
    if (name.isEmpty()) return refuse(QStringLiteral("Company Name must be entered"), Focus::Name);
    if (name.contains(u'&'))
        return refuse(QStringLiteral("Company Name must not contain character '&'."), Focus::Name);
    // Case is ignored, so "SAMPLE DATA" is refused too. A read-only name skips the check, which
    // lets the sample dialog's own name through.
    if (!nameReadOnly && name.compare(sampleCompanyName(), Qt::CaseInsensitive) == 0)
        return refuse(
            QStringLiteral("Company Name 'Sample Data' is reserved for system generated sample data"),
            Focus::Name);
    if (database.isEmpty())
        return refuse(serverMode() ? QStringLiteral("Database Name must be entered")
                                   : QStringLiteral("Database Directory must be entered"),
                      Focus::Database);
    // Four characters is the least accepted; a bare drive root such as "C:/" has three and is
    // refused.
    if (!serverMode() && database.size() < 4)
        return refuse(QStringLiteral("Database Directory invalid"), Focus::Database);

    if (serverMode()) {
        // On a server the database must exist beforehand in every mode; createAndOpen only adds
        // the tables to it.
        if (!Database::serverDatabaseExists(m_remoteHost, database))
            return refuse(
                QStringLiteral("The specified database does not exist on the server.\r\rThe database name "
                               "must previously have been added via the Server Administration Utility."),
                Focus::Database);
    } else if (m_mode == Mode::Edit) {
        const QString tail =
            QStringLiteral("\r\rThis option will not move or create a database, but it can be used "
                           "to update a company shortcut after a database has been moved.");
        if (!QFileInfo(database).isDir())
            return refuse(
                QStringLiteral("The specified directory does not exist. The directory must exist and "
                               "contain an existing database.") +
                    tail,
                Focus::Database);
        if (!Database::folderHoldsCompany(database))
            return refuse(QStringLiteral("The specified directory does not contain an existing database.") +
                              tail,
                          Focus::Database);
    } else if (Database::folderHoldsCompany(database)) {
        // Reached in Add and Sample mode. Yes keeps the existing data, because createAndOpen finds
        // a database there and creates none.
        const Answer a = m_prompts.question(
            Icon::Confirmation, programTitle(),
            QStringLiteral(
                "The specified directory already contains a database. Create a company shortcut to "
                "it?\r\rThis would be expected if setting up multiple workstations to access a shared "
                "database on a network."),
            Buttons::YesNo);
        if (a != Answer::Yes) {
            m_focus = Focus::Database;
            return Result::Stay;
        }
    }

    // The sample's name is exempt, so the sample can be registered again at another place.
    if (m_mode != Mode::Edit && name != sampleCompanyName() && m_companies.contains(name))
        return refuse(QStringLiteral("Company Name '%1' already exists").arg(name), Focus::Name);

    // Created only once every check passed, so a refusal leaves no folder behind.
    if (!serverMode() && m_mode != Mode::Edit && !QDir().mkpath(database))
        return refuse(QStringLiteral("The directory '%1' cannot be created.").arg(database), Focus::Database);
    // The old entry goes first. When the name is unchanged, removing it after setEntry would
    // delete the entry just written.
    if (m_mode == Mode::Edit && !originalName.isEmpty()) m_companies.remove(originalName);
    m_companies.setEntry(name, database);
    return Result::Registered;
}

void CompanyDatabaseModel::createAndOpen(CompanySession &session, const std::function<bool()> &login,
                                         const std::function<void(const QString &)> &wizard)
{
    // Editing the sample's entry counts as sample work too, so a server database without a Company
    // table still gets created and filled.
    const bool sample = m_mode == Mode::Sample || (m_mode == Mode::Edit && name == sampleCompanyName());
    if (m_mode == Mode::Edit && !sample) return; // only the shortcut changed; the open company is untouched
    bool hasCompany = false;
    try {
        // accept has only established that a server database exists; the Company table shows
        // whether it has been set up.
        hasCompany = serverMode() ? Database::openServer({m_remoteHost, database})->tableExists(u"Company")
                                  : Database::folderHoldsCompany(database);
        if (sample && hasCompany && !serverMode()) return; // the sample exists already: re-pointing is all
        if (!hasCompany) {
            // Closed here only when a database is about to be created. If the check above throws,
            // the open company stays as it was.
            if (session.isOpen()) session.CloseCompany();
            if (serverMode())
                Database::createServer({m_remoteHost, database});
            else if (sample) // a folder gets the sample before its data file appears
                Database::createFolder(database,
                                       [](Database &db) { LoadSampleData(db, sampleRegionFromLocale()); });
            else
                Database::createFolder(database);
        }
    } catch (const DbError &e) {
        m_prompts.error(programTitle(), e.message());
        return;
    } catch (const ShellError &e) {
        m_prompts.error(programTitle(), e.message());
        return;
    } catch (const CompanyDataError &e) {
        m_prompts.error(programTitle(), e.message());
        return;
    }
    if (!session.OpenCompany(name, database)) {
        session.SetCompanyMenusEnabled(false);
        return;
    }
    if (sample) {
        // No login after the sample is made: it has no users.
        session.SetCompanyMenusEnabled(true);
        // A folder got its sample inside createFolder; a server database is filled only now,
        // through the session's connection. One that already had a Company table keeps its data.
        if (!hasCompany && serverMode()) loadSample(session);
        return;
    }
    // An empty login function counts as passed. Login comes before the menus and the wizard, so a
    // refused login reaches neither.
    if (login && !login()) {
        session.SetCompanyMenusEnabled(false);
        return;
    }
    session.SetCompanyMenusEnabled(true);
    if (session.companyEmpty() && wizard) wizard(name);
}

// Needs an open company, since it writes through the session's database. The two error types below
// are shown and not passed on, so the refresh at the end still runs.
void CompanyDatabaseModel::loadSample(CompanySession &session)
{
    try {
        LoadSampleData(*session.context().database, sampleRegionFromLocale());
    } catch (const DbError &e) {
        m_prompts.error(programTitle(), e.message());
    } catch (const CompanyDataError &e) {
        m_prompts.error(programTitle(), e.message());
    }
    // Whatever was stored before an error is what the company now shows.
    session.context().refreshCompany();
}

} // namespace kor
