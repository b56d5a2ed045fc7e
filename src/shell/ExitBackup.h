// The backup that closing the program takes of a company kept in a folder,
// as the company's BackupOnExit says: always, never, or ask each time. Its
// errors never stop the program from ending.
#pragma once

#include "companydata/CompanyBackup.h"
#include "shell/CompanySession.h"

#include <QDate>
#include <functional>

namespace kor {

struct ExitBackupSteps
{
    // The Backup Options dialog (modal), for a company that has not chosen yet.
    std::function<void()> chooseOptions;
    // The Backup window (modal), for a company that asks each time.
    std::function<void()> showBackupWindow;
    // The "Backing up database" progress of the automatic backup; a cancel
    // there ends the backup like any failure.
    BackupProgress progress;
};

enum class ExitBackupOutcome
{
    Nothing,  // server company, none open, Never, or still not chosen
    BackedUp, // copied into the folder of the day
    Failed,   // the copy was tried and failed; the program ends anyway
    Asked,    // the Backup window was shown
    Skipped   // someone else has the company open
};

// Runs after the company windows were closed. `today` names the weekday folder.
ExitBackupOutcome runExitBackup(CompanySession &session, const ExitBackupSteps &steps,
                                const QDate &today = QDate::currentDate());

} // namespace kor
