// Backing up a company folder: the weekday folder inside it, the checks on
// a folder the user typed, and a consistent copy of the data file taken
// through SQLite's online backup while the company is held exclusively.
#pragma once

#include "database/Database.h"

#include <QDate>
#include <QLocale>
#include <functional>

namespace kor {

// The values of the Company record's BackupOnExit.
enum class BackupOnExit
{
    NotChosen = 0,
    Always = 1,
    Never = 2,
    Ask = 3
};
BackupOnExit backupOnExitFrom(const QVariant &stored);

// F/backup/<weekday in the user's language>, for example .../backup/Monday.
QString defaultBackupFolder(const QString &companyFolder, const QDate &day = QDate::currentDate(),
                            const QLocale &locale = QLocale());

// Checks a typed backup folder; returns the refusal text, or empty when
// the folder may be used. `folder` loses its trailing separators.
QString checkBackupFolder(QString &folder, const QString &companyFolder);

struct BackupResult
{
    QString folder;
    int filesCopied = 0;
};

// Told how far a copy has come, in bytes of all the files, before each file
// and between chunks of the data file; returning false stops the copy.
using BackupProgress = std::function<bool(qint64 done, qint64 total)>;

// Copies every file directly in the company folder into `target` (created
// when missing; files of the same names overwritten; no subfolders). The
// data file is copied page by page through the engine so the copy is
// consistent. Throws CompanyDataError: Refused in server mode or for a bad
// folder, InUse when another user has the company open, Cancelled when
// `progress` stopped it, Failed otherwise. Files copied before a stop stay
// in the target; the data file is only ever replaced whole.
BackupResult backupCompany(Database &db, const QString &target, const QString &programTitle,
                           const BackupProgress &progress = {});

} // namespace kor
