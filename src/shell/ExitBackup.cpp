/*
 * Runs the exit backup and returns what became of it. Server companies and a closed session end at
 * once; otherwise the BackupOnExit choice is read from the Company record, asked for when still
 * unset, and then acted on. The session's database has to be open still, since the copy is made
 * through it.
 */
#include "shell/ExitBackup.h"

#include "session/ProgramTexts.h"

#include "companydata/CompanyBackup.h"
#include "companydata/ExclusiveCompanyUse.h"

namespace kor {

namespace {
// Re-reads the record first, so a choice stored a moment ago counts. An empty Company table gives
// Never.
BackupOnExit StoredChoice(CompanyContext &context)
{
    context.refreshCompany();
    return context.company ? BackupOnExitFrom(context.company->value(u"BackupOnExit")) : BackupOnExit::Never;
}
} // namespace

ExitBackupOutcome RunExitBackup(CompanySession &session, const ExitBackupSteps &steps, const QDate &today)
{
    if (session.serverMode() || !session.isOpen()) return ExitBackupOutcome::Nothing;
    // Closing must end the program whatever goes wrong here, so every error
    // is swallowed: a failed backup is retried at the next exit.
    try {
        CompanyContext &context = session.context();
        BackupOnExit choice = StoredChoice(context);
        if (context.company && choice == BackupOnExit::NotChosen && steps.chooseOptions) {
            steps.chooseOptions();
            // The dialog returns nothing; its result is found by reading the record again. If it
            // is still NotChosen, the switch ends in Nothing.
            choice = StoredChoice(context);
        }
        Database &db = *context.database;
        switch (choice) {
        case BackupOnExit::Always:
            try {
                BackupCompany(db, DefaultBackupFolder(db.location(), today), ProgramTitle(), steps.progress);
                return ExitBackupOutcome::BackedUp;
            } catch (...) {
                return ExitBackupOutcome::Failed;
            }
        case BackupOnExit::Ask:
            // Checked before the window appears, so a company in use elsewhere gives Skipped
            // without asking the user anything.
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
