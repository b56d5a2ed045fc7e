/*
 * Builds the lock manager for a folder or a server by opening the matching backend and handing it
 * to a registry manager, and looks up whether a folder's mount keeps locks from other machines.
 */
#include "database/locks/LockManager.h"

#include "database/locks/AdvisoryLockBackend.h"
#include "database/locks/FileLockBackend.h"
#include "database/locks/MountInfo.h"
#include "database/locks/RegistryLockManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kor {

std::unique_ptr<LockManager> LockManager::forFolder(const QString &companyFolder, QString *error)
{
    std::unique_ptr<FileLockBackend> backend = FileLockBackend::open(companyFolder, error);
    if (!backend) return nullptr;
    return std::make_unique<RegistryLockManager>(std::move(backend));
}

std::unique_ptr<LockManager> LockManager::forServer(const ServerLocation &location, QString *error)
{
    std::unique_ptr<AdvisoryLockBackend> backend = AdvisoryLockBackend::connect(location, error);
    if (!backend) return nullptr;
    return std::make_unique<RegistryLockManager>(std::move(backend));
}

QString LockManager::unsharedLockWarning(const QString &companyFolder)
{
    const QFileInfo info(companyFolder);
    // The mount table names real paths, so symlinks are resolved first; the result is empty for a
    // folder that does not exist, hence the fallback.
    QString path = info.canonicalFilePath();
    if (path.isEmpty()) path = QDir::cleanPath(info.absoluteFilePath());

    // /proc files report size 0, so read until the end rather than by size.
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    // An unreadable mount table gives the same empty text as no warning.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return unsharedLockWarningFor(path, QString::fromUtf8(file.readAll()));
}

} // namespace kor
