// Reading /proc/self/mountinfo to tell whether byte locks in a folder reach
// other machines: on NFS mounted nolock or with local locks, and on CIFS
// mounted nobrl, they only keep out programs on the same computer.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kor {

struct MountEntry
{
    QString mountPoint; // unescaped
    QString fsType;
    QStringList options; // per-mount and per-superblock options together
};

// One line of mountinfo (proc(5)); nullopt when it is malformed.
std::optional<MountEntry> parseMountInfoLine(const QString &line);

// The mount holding `path` (absolute, symlinks resolved): the longest mount
// point that is a prefix of it, the later line winning on a tie because it
// is mounted on top.
std::optional<MountEntry> mountHolding(const QString &path, const QString &mountInfo);

// Whether fcntl/OFD locks on this mount stay on the local machine.
bool locksStayLocal(const MountEntry &mount);

// The warning text for `path` given the mountinfo text; empty when locks
// there reach every machine.
QString unsharedLockWarningFor(const QString &path, const QString &mountInfo);

QString unsharedLockWarningText();

} // namespace kor
