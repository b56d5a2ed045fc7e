#include "database/locks/FileLockBackend.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kor {

namespace {

QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

std::unique_ptr<FileLockBackend> FileLockBackend::open(const QString &companyFolder, QString *error)
{
    const QString path = QDir(companyFolder).absoluteFilePath(lockFileName());
    // Read-write because exclusive locks over NFSv4 need a writable
    // descriptor; close-on-exec because a child that inherited the
    // description would keep our locks alive after we die. The file itself
    // is never read or written.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        if (error)
            *error = QStringLiteral("Cannot open the lock file %1: %2")
                         .arg(QDir::toNativeSeparators(path), systemError(err));
        return nullptr;
    }
    return std::unique_ptr<FileLockBackend>(new FileLockBackend(fd, path));
}

FileLockBackend::~FileLockBackend()
{
    // Closing the only descriptor of the description releases all its locks.
    if (m_fd >= 0) ::close(m_fd);
}

LockResult FileLockBackend::change(const LockResource &resource, HeldMode from, HeldMode to)
{
    if (from == to) return LockResult::ok();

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
