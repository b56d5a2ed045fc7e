/*
 * Decides at program exit whether the open company is backed up, and reports the result as an
 * outcome instead of an exception. The stored choice is read, asked for once if it was never made,
 * and then leads to an automatic copy, the Backup window or nothing. The session must still hold
 * its database when this runs.
 */
#include "shell/ExitBackup.h"

#include "session/ProgramTexts.h"

#include "companydata/CompanyBackup.h"
#include "companydata/ExclusiveCompanyUse.h"

namespace kor {

namespace {
// The record is read afresh on each call, so the second call sees what the options dialog has just
// stored. Without a record the answer is Never.
BackupOnExit storedChoice(CompanyContext &context)
{
    context.refreshCompany();
    return context.company ? backupOnExitFrom(context.company->value(u"BackupOnExit")) : BackupOnExit::Never;
}
} // namespace

ExitBackupOutcome runExitBackup(CompanySession &session, const ExitBackupSteps &steps, const QDate &today)
{
    if (session.serverMode() || !session.isOpen()) return ExitBackupOutcome::Nothing;
    // Closing must end the program whatever goes wrong here, so every error
    // is swallowed: a failed backup is retried at the next exit.
    try {
        CompanyContext &context = session.context();
        BackupOnExit choice = storedChoice(context);
        // If the dialog is closed without a choice, the value stays NotChosen and falls to the
        // default case, which makes no backup.
        if (context.company && choice == BackupOnExit::NotChosen && steps.chooseOptions) {
            steps.chooseOptions();
            choice = storedChoice(context);
        }
        Database &db = *context.database;
        switch (choice) {
        case BackupOnExit::Always:
            try {
                backupCompany(db, defaultBackupFolder(db.location(), today), programTitle(), steps.progress);
                return ExitBackupOutcome::BackedUp;
            } catch (...) {
                return ExitBackupOutcome::Failed;
            }
        case BackupOnExit::Ask:
            if (!ExclusiveCompanyUse::available(db)) return ExitBackupOutcome::Skipped;
            if (!steps.showBackupWindow) return ExitBackupOutcome::Nothing;
            steps.showBackupWindow();
            return ExitBackupOutcome::Asked;
        default:
            return ExitBackupOutcome::Nothing;
        }
    } catch (...) {
        return ExitBackupOutcome::Failed;
    }
}

} // namespace kor
