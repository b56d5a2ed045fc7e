/*
 * Runs a company backup into a chosen folder. Construction proposes a default folder when a
 * database is open; ok() then checks the folder, the other windows and exclusive use before it
 * copies anything. A failed check shows its message and marks the folder box for focus.
 */
#include "companydata/BackupModel.h"

#include "companydata/CompanyBackup.h"
#include "companydata/CompanyDataError.h"
#include "companydata/ExclusiveCompanyUse.h"
#include "companydata/OtherWindows.h"
#include "session/ProgramTexts.h"

#include <QDir>

namespace kor {

BackupModel::BackupModel(CompanyContext &company, WindowRegistry &windows, Prompts &prompts,
                         const QDate &today, const QLocale &locale)
    : m_company(company), m_windows(windows), m_prompts(prompts)
{
    if (m_company.database) folder = defaultBackupFolder(m_company.database->location(), today, locale);
}

bool BackupModel::refuse(const QString &text)
{
    m_focusFolder = true;
    m_prompts.error(programTitle(), text);
    return false;
}

QString BackupModel::backedUpMessage(int files, const QString &folder)
{
    return QStringLiteral("Backup is complete: %1 %2 copied to %3.")
        .arg(files)
        .arg(files == 1 ? QStringLiteral("file") : QStringLiteral("files"), QDir::toNativeSeparators(folder));
}

bool BackupModel::ok()
{
    // Cleared at each attempt, so a mark left by an earlier refusal does not linger after a
    // success.
    m_focusFolder = false;
    if (!m_company.database) return false;
    Database &db = *m_company.database;
    const QString refusal = checkBackupFolder(folder, db.location());
    if (!refusal.isEmpty()) return refuse(refusal);
    if (otherWindowShown(m_windows, windowName())) return refuse(allFormsClosedMessage());
    destroyHiddenWindows(m_windows, windowName(), {QStringLiteral("frmCalendar")});
    if (!ExclusiveCompanyUse::available(db)) return refuse(noOneElseMessage(programTitle()));

    QString failure;
    bool cancelled = false;
    // The callback is optional. Failures caught below are only noted, so that the busy state ends
    // and the company record is refreshed before a message appears.
    if (busy) busy(true);
    try {
        m_filesCopied = backupCompany(db, folder, programTitle(), progress).filesCopied;
    } catch (const CompanyDataError &e) {
        cancelled = e.kind() == CompanyDataError::Kind::Cancelled;
        failure = e.message();
    } catch (const DbError &e) {
        failure = e.message();
    }
    if (busy) busy(false);
    // The Company record is read afresh whatever happened; other windows
    // read their tables again when they are next used.
    m_company.refreshCompany();
    // Tested before the failure text, which a cancelled backup sets as well; the other way round,
    // the user could get an error box for their own choice.
    if (cancelled) {
        // The user stopped it and knows; the folder may be changed and OK pressed again.
        m_focusFolder = true;
        return false;
    }
    if (!failure.isEmpty()) return refuse(failure);
    m_prompts.information(programTitle(), backedUpMessage(m_filesCopied, folder));
    return true;
}

} // namespace kor
