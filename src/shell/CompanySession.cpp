/*
 * Holds the one open company as a database and its Company record in a shared context. Opening
 * checks the folder, closes the current company, connects, then compares the stored version with
 * the program's. A corrupt table takes a detour through repair and a second connect. Failures of
 * these steps are shown through Prompts and come back as false, while closing on its own lets the
 * exception through.
 */
#include "shell/CompanySession.h"

#include "companydata/CompanyDataError.h"
#include "companydata/CompanyPack.h"
#include "session/ProgramTexts.h"
#include "session/ShellError.h"

#include <QDate>
#include <QDir>

namespace kor {

CompanySession::CompanySession(Prompts &prompts, WindowRegistry &windows, QString remoteHost)
    : m_prompts(prompts), m_windows(windows), m_remoteHost(std::move(remoteHost))
{
    // The repair uses a connection of its own, which is released when the lambda returns, before
    // repairAndOpen connects again. CompanyDataError is turned into DbError because that is the
    // type repairAndOpen catches; otherwise it would escape OpenCompany.
    repairCompanyTable = [this](const QString &path) {
        std::unique_ptr<Database> db = serverMode()
                                           ? Database::openServer({m_remoteHost, path})
                                           : Database::openFolder(path, Database::Opening::ForRepair);
        try {
            repairTable(*db, QStringLiteral("Company"), programTitle());
        } catch (const CompanyDataError &e) {
            throw DbError(DbErrorKind::Other, e.message(), QStringLiteral("Company"));
        }
    };
}

QString CompanySession::openingPrefix(const QString &name, const QString &path) const
{
    if (name.isEmpty()) return QStringLiteral("Error opening database '%1'...").arg(path);
    return QStringLiteral("Error opening company '%1', database '%2'...").arg(name, path);
}

void CompanySession::connect(const QString &path)
{
    // The database has to be in the context before refreshCompany reads the record from it. If
    // that read throws, the new database is still set, so both callers reset it in their handlers.
    m_context.database =
        serverMode() ? Database::openServer({m_remoteHost, path}) : Database::openFolder(path);
    m_context.securityActive = false;
    m_context.refreshCompany();
}

bool CompanySession::OpenCompany(const QString &name, const QString &path)
{
    // These checks run before the current company is closed, so a mistyped folder leaves it open.
    // A server database name is no folder, and its errors surface in connect instead.
    if (!serverMode()) {
        QString reason;
        // The empty path needs its own test, because QDir treats an empty path as the current
        // directory, which exists.
        if (!QDir(path).exists() || path.isEmpty())
            reason = QStringLiteral("The specified directory does not exist.");
        else if (!Database::folderHoldsCompany(path))
            reason = QStringLiteral("The specified directory does not contain a database.");
        if (!reason.isEmpty()) {
            m_prompts.error(programTitle(), openingPrefix(name, path) + u'\r' + reason);
            return false;
        }
    }
    if (isOpen()) {
        try {
            CloseCompany();
        } catch (const ShellError &e) {
            m_prompts.error(programTitle(), e.message());
            return false;
        }
    }
    m_context.databasePath = path;
    try {
        connect(path);
        // This false differs from the others: the database stays connected and isOpen() is true
        // afterwards. A company without a record passes the test and counts as opened.
        if (isPreviousVersionCompany(m_context.company)) {
            // The table stays open: importing is the way forward.
            m_prompts.error(programTitle(), previousVersionMessage(path));
            return false;
        }
        return true;
    } catch (const DbError &e) {
        // Only corruption leads to repair. For any other kind the half-open state is dropped, so
        // isOpen() turns false, while databasePath keeps the path that was tried.
        if (e.kind() == DbErrorKind::Corrupt) return repairAndOpen(name, path, e.message());
        m_context.database.reset();
        m_context.company.reset();
        m_prompts.error(programTitle(), openingPrefix(name, path) + QStringLiteral("\r\r") + e.message());
        return false;
    }
}

bool CompanySession::repairAndOpen(const QString &name, const QString &path, const QString &message)
{
    // The damaged database is let go first, since the repair opens the same company itself.
    m_context.database.reset();
    m_context.company.reset();
    m_prompts.warning(programTitle(), openingPrefix(name, path) + QStringLiteral("\r\r") + message +
                                          QStringLiteral("\r\rThe program will now attempt to repair it."));
    try {
        if (!repairCompanyTable)
            throw DbError(DbErrorKind::Corrupt,
                          QStringLiteral("No repair tool is available for this company."));
        repairCompanyTable(path);
        connect(path);
        // A repair can succeed and still leave no Company record. Without the placeholder,
        // companyEmpty() would be true and the company would look like a new one.
        if (!m_context.company) {
            // What was lost must be typed again; the placeholder says so.
            Record placeholder = newCompanyRecord(1990);
            placeholder.setValue(u"CompanyName", QStringLiteral("Data lost: please re-enter"));
            m_context.database->insert(placeholder);
            m_context.refreshCompany();
            if (onCompanyDataLost) onCompanyDataLost();
        }
        return true;
    } catch (const DbError &e) {
        m_context.database.reset();
        m_context.company.reset();
        m_prompts.error(programTitle(), openingPrefix(name, path) + QStringLiteral("\r\r") + e.message());
        return false;
    }
}

void CompanySession::CloseCompany()
{
    // This comes before the resets because it can throw; the database and record are then
    // untouched, and the windows still open keep working on them.
    m_windows.closeCompanyWindows(pendingEvents);
    m_context.database.reset();
    m_context.company.reset();
    m_context.securityActive = false;
}

void CompanySession::SetCompanyMenusEnabled(bool enabled)
{
    m_menusEnabled = enabled;
    if (onMenusEnabledChanged) onMenusEnabledChanged(enabled);
}

bool isPreviousVersionCompany(const std::optional<Record> &company)
{
    // Any difference counts, so a newer version is refused like an older one. No record gives
    // false, which lets a new, empty company reach the wizard.
    return company && company->text(u"ApplicationVersion") != programVersion();
}

QString previousVersionMessage(const QString &path)
{
    return QStringLiteral("Database '%1' was created by a previous version...").arg(path) +
           QStringLiteral("\r\rData entered to a previous version must be imported so as to be "
                          "compatible with the new version.\rPlease see readme.txt for instructions.");
}

Record newCompanyRecord(int fiscalYear)
{
    Record r(Database::layout(u"Company"));
    r.setValue(u"CompanyNo", 1);
    r.setValue(u"FiscalYear", fiscalYear);
    r.setValue(u"APInvPONumbers", false);
    r.setValue(u"APInvDescriptions", false);
    r.setValue(u"ARInvoiceStyle", 0);
    r.setValue(u"ARInvoiceCopies", 1);
    // Stamping the running version lets the company pass isPreviousVersionCompany the next time it
    // is opened.
    r.setValue(u"ApplicationVersion", programVersion());
    return r;
}

} // namespace kor
