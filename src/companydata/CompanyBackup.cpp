#include "companydata/CompanyBackup.h"

#include "common/SafeFiles.h"
#include "companydata/CompanyDataError.h"
#include "companydata/ExclusiveCompanyUse.h"
#include "database/audit/AuditAnchor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace kor {

namespace {

[[noreturn]] void failed(const QString &message)
{
    throw CompanyDataError(CompanyDataError::Kind::Failed, message);
}

sqlite3 *nativeHandle(QSqlDatabase &connection)
{
    const QVariant handle = connection.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        failed(QStringLiteral("The company database gives no SQLite handle to copy from."));
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.constData());
    if (!h) failed(QStringLiteral("The company database is not open."));
    return h;
}

[[noreturn]] void cancelled()
{
    throw CompanyDataError(CompanyDataError::Kind::Cancelled, QStringLiteral("The backup was cancelled."));
}

// Where the copy stands in bytes of all the files, told to the caller.
class CopyProgress
{
public:
    CopyProgress(const BackupProgress &progress, qint64 total) : m_progress(progress), m_total(total) {}
    // False when the caller wants the copy stopped.
    bool keepGoing(qint64 done) const { return !m_progress || m_progress(std::min(done, m_total), m_total); }

private:
    const BackupProgress &m_progress;
    qint64 m_total;
};

// Pages copied between two progress reports: small enough that a cancel
// answers at once, large enough that the reports cost nothing.
constexpr int PagesPerStep = 256;

// The engine's own copy: a consistent image of the database even if a
// writer outside our locks were busy. It is written beside the target and
// renamed over it, so a failed or cancelled copy never destroys last
// week's backup. `doneBefore` and `fileSize` place it in the progress.
void copyDataFile(QSqlDatabase &connection, const QString &targetFile, const CopyProgress &progress,
                  qint64 doneBefore, qint64 fileSize)
{
    // The copy's file is created exclusively under a fresh name, and the
    // engine opens it refusing a symlink: nothing anyone placed beside the
    // target (a planted company.DAT.part link) is ever written through.
    QString partial;
    {
        QTemporaryFile made(targetFile + QStringLiteral(".part-XXXXXX"));
        made.setAutoRemove(false);
        if (!made.open())
            failed(QStringLiteral("Unable to back up the data file to '%1': %2")
                       .arg(QDir::toNativeSeparators(targetFile), made.errorString()));
        partial = made.fileName();
    }
    sqlite3 *destination = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(partial).constData(), &destination,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    QString error;
    bool stopped = false;
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(destination, "main", nativeHandle(connection), "main");
        if (!backup) {
            error = QString::fromUtf8(sqlite3_errmsg(destination));
        } else {
            do {
                rc = sqlite3_backup_step(backup, PagesPerStep);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
                const qint64 pages = sqlite3_backup_pagecount(backup);
                const qint64 copied = pages - sqlite3_backup_remaining(backup);
                if (rc != SQLITE_DONE && pages > 0 &&
                    !progress.keepGoing(doneBefore + fileSize * copied / pages))
                    stopped = true;
            } while (!stopped && (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED));
            sqlite3_backup_finish(backup);
            if (!stopped && rc != SQLITE_DONE) error = QString::fromUtf8(sqlite3_errstr(rc));
        }
    } else {
        error = QString::fromUtf8(sqlite3_errstr(rc));
    }
    if (destination) sqlite3_close(destination);
    if (stopped) {
        QFile::remove(partial);
        cancelled();
    }
    if (error.isEmpty() &&
        std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(targetFile).constData()) != 0)
        error = QStringLiteral("unable to replace '%1'").arg(QDir::toNativeSeparators(targetFile));
    if (!error.isEmpty()) {
        QFile::remove(partial);
        failed(QStringLiteral("Unable to back up the data file to '%1': %2")
                   .arg(QDir::toNativeSeparators(targetFile), error));
    }
}

// SQLite's rollback journal and WAL files belong to the live database: a
// stale journal beside a finished copy would be played back into it.
bool isTransientDataFile(const QString &name)
{
    const QString data = Database::dataFileName();
    return name == data + QStringLiteral("-journal") || name == data + QStringLiteral("-wal") ||
           name == data + QStringLiteral("-shm");
}

// The trail's key stays owner-only in the copy, as it is beside the data.
void copyKeyFile(const QString &from, const QString &to)
{
    if (const QString error = AuditKeeper::copyKey(from, to); !error.isEmpty())
        failed(QStringLiteral("Unable to copy the audit trail's key to '%1': %2")
                   .arg(QDir::toNativeSeparators(to), error));
}

// Replaced whole or not at all, as the data file is.
void copyPlainFile(const QString &from, const QString &to)
{
    if (const QString error = copyFileAtomically(from, to); !error.isEmpty())
        failed(QStringLiteral("Unable to copy '%1' to '%2': %3")
                   .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), error));
}

QString withoutTrailingSeparators(QString path)
{
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\')))
        path.chop(1);
    return path;
}

} // namespace

BackupOnExit backupOnExitFrom(const QVariant &stored)
{
    if (stored.isNull()) return BackupOnExit::NotChosen;
    switch (stored.toInt()) {
    case 1:
        return BackupOnExit::Always;
    case 2:
        return BackupOnExit::Never;
    case 3:
        return BackupOnExit::Ask;
    default:
        return BackupOnExit::NotChosen;
    }
}

QString defaultBackupFolder(const QString &companyFolder, const QDate &day, const QLocale &locale)
{
    const QString weekday = locale.dayName(day.dayOfWeek(), QLocale::LongFormat);
    return QDir::cleanPath(withoutTrailingSeparators(companyFolder) + QStringLiteral("/backup/") + weekday);
}

QString checkBackupFolder(QString &folder, const QString &companyFolder)
{
    if (folder.isEmpty()) return QStringLiteral("Backup to folder must be entered");
    if (folder.size() < 4) return QStringLiteral("Backup to folder invalid");
    folder = withoutTrailingSeparators(folder);
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    const QString source = QDir::cleanPath(QDir(companyFolder).absolutePath());
    // By name and by real path: a symlink to the company folder is the
    // company folder, and copying into it would replace the live files.
    if (target.compare(source, Qt::CaseInsensitive) == 0 ||
        realPath(target).compare(realPath(source), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Backup to folder must not be same as database folder");
    return {};
}

BackupResult backupCompany(Database &db, const QString &target, const QString &programTitle,
                           const BackupProgress &progress)
{
    if (db.backend() != Backend::SQLite)
        throw CompanyDataError(
            CompanyDataError::Kind::Refused,
            QStringLiteral("Backup is available only for a company kept in a folder; a server "
                           "company is backed up by the server's own tools."));
    QString folder = target;
    const QString refusal = checkBackupFolder(folder, db.location());
    if (!refusal.isEmpty()) throw CompanyDataError(CompanyDataError::Kind::Refused, refusal);
    if (db.inTransaction()) failed(QStringLiteral("A backup cannot start while changes are being stored."));

    ExclusiveCompanyUse exclusive(db, programTitle);
    if (!QDir().mkpath(folder))
        failed(QStringLiteral("Unable to create the folder '%1'.").arg(QDir::toNativeSeparators(folder)));

    BackupResult result{QDir::cleanPath(QDir(folder).absolutePath()), 0};
    const QDir source(db.location());
    const QDir destination(result.folder);
    QFileInfoList files;
    qint64 total = 0;
    for (const QFileInfo &file :
         source.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (isTransientDataFile(file.fileName())) continue;
        files << file;
        total += file.size();
    }
    // The data file first and the trail's anchor last: a copy stopped
    // part way over an older backup holds an anchor no newer than its
    // data file's trail (one behind it reads as an anchor not yet written;
    // one ahead, as entries deleted).
    const auto rank = [](const QFileInfo &f) {
        return f.fileName() == Database::dataFileName()        ? 0
               : f.fileName() == AuditKeeper::anchorFileName() ? 2
                                                               : 1;
    };
    std::stable_sort(files.begin(), files.end(),
                     [&](const QFileInfo &a, const QFileInfo &b) { return rank(a) < rank(b); });
    const CopyProgress copyProgress(progress, total);
    qint64 done = 0;
    for (const QFileInfo &file : files) {
        if (!copyProgress.keepGoing(done)) cancelled();
        const QString name = file.fileName();
        if (name == Database::dataFileName())
            copyDataFile(db.connection(), destination.filePath(name), copyProgress, done, file.size());
        else if (name == AuditKeeper::keyFileName())
            copyKeyFile(source.path(), destination.path());
        else
            copyPlainFile(file.filePath(), destination.filePath(name));
        done += file.size();
        ++result.filesCopied;
    }
    // The last report fills the bar; the copy is complete whatever it answers.
    copyProgress.keepGoing(total);
    return result;
}

} // namespace kor
