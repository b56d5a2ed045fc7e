#include "database/locks/FileLockBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kor {

namespace {

QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

QString readOnlyFolderMessage(const QString &folder)
{
    return QStringLiteral(
               "The company folder %1 can be read but not written by this user; nothing was changed.")
        .arg(QDir::toNativeSeparators(folder));
}

std::unique_ptr<FileLockBackend> FileLockBackend::open(const QString &companyFolder, QString *error)
{
    const QDir folder(companyFolder);
    const QString path = folder.absoluteFilePath(lockFileName());
    const QByteArray name = QFile::encodeName(path);
    // The lock file gets the data file's permissions, so whoever may use the
    // company may also lock it (the umask would otherwise decide).
    struct stat data;
    const mode_t mode =
        ::stat(QFile::encodeName(folder.absoluteFilePath(QStringLiteral("company.DAT"))).constData(),
               &data) == 0
            ? (data.st_mode & 0666)
            : 0666;
    // Read-write because exclusive locks over NFSv4 need a writable
    // descriptor; close-on-exec because a child that inherited the
    // description would keep our locks alive after we die. The file itself
    // is never read or written.
    bool readOnly = false;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0)
        ::fchmod(fd, mode);
    else if (errno == EEXIST)
        fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    // A user who may read but not write the folder still takes shared locks,
    // which a read-only descriptor allows; only writing is refused then.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        readOnly = fd >= 0;
    }
    if (fd < 0) {
        const int err = errno;
        if (error)
            *error = QStringLiteral("Cannot open the lock file %1: %2")
                         .arg(QDir::toNativeSeparators(path), systemError(err));
        return nullptr;
    }
    return std::unique_ptr<FileLockBackend>(new FileLockBackend(fd, path, readOnly));
}

FileLockBackend::~FileLockBackend()
{
    // Closing the only descriptor of the description releases all its locks.
    if (m_fd >= 0) ::close(m_fd);
}

LockResult FileLockBackend::change(const LockResource &resource, HeldMode from, HeldMode to)
{
    if (from == to) return LockResult::ok();
    if (m_readOnly && to == HeldMode::Exclusive)
        return {LockStatus::Failed, readOnlyFolderMessage(QFileInfo(m_path).absolutePath())};

    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = to == HeldMode::None ? F_UNLCK : to == HeldMode::Shared ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = resource.fileOffset();
    fl.l_len = 1;
    fl.l_pid = 0; // required for OFD locks

    // Only the non-blocking form: blocked waits get no deadlock detection and
    // may be uninterruptible on NFS; waiting is the retry policy's job.
    int rc;
    do {
        rc = ::fcntl(m_fd, F_OFD_SETLK, &fl);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0) return LockResult::ok();

    const int err = errno;
    if (err == EAGAIN || err == EACCES)
        return {LockStatus::Refused, QStringLiteral("%1 is locked by another user").arg(resource.describe())};
    QString message = QStringLiteral("Locking %1 in %2 failed: %3")
                          .arg(resource.describe(), QDir::toNativeSeparators(m_path), systemError(err));
    // EIO is how an NFS client reports a lock lost with its lease.
    if (err == EIO) m_lostLocks = message;
    return {LockStatus::Failed, message};
}

} // namespace kor
