/*
 * Finds out from the text of a mount table whether a path lies on a network mount whose byte-range
 * locks stay on this machine, and supplies the warning for that case. unsharedLockWarningFor
 * drives the rest: mountHolding parses each line and keeps the best match, then locksStayLocal
 * judges that entry's type and options. Nothing here reads the system; the caller passes the table
 * in as text.
 */
#include "database/locks/MountInfo.h"

namespace kor {

namespace {

// mountinfo escapes space, tab, newline and backslash as \ooo octal.
QString unescape(const QString &field)
{
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // The bound asks for three characters after the backslash: \040 becomes a space, while a
        // cut-off or non-octal sequence is copied as it stands.
        if (field[i] == QLatin1Char('\\') && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool isUnder(const QString &path, const QString &mountPoint)
{
    if (mountPoint == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
    // The added slash makes the match end at a path component, so /mnt/a holds /mnt/a/x but not
    // /mnt/ab. Root is handled above because adding a slash to it would give "//".
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

} // namespace

QString unsharedLockWarningText()
{
    return QStringLiteral(
        "The company folder is on a network drive whose locks do not reach other computers. "
        "Only one computer may use this company at a time.");
}

std::optional<MountEntry> parseMountInfoLine(const QString &line)
{
    // id parent major:minor root mount-point options [optional...] - type source super-options
    const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Starting at index 6 skips the fixed fields, so a mount point or root named "-" is not taken
    // for the separator. With one optional field the separator is at 7, the type at 8 and the
    // super-options at 10.
    const qsizetype separator = fields.indexOf(QStringLiteral("-"), 6);
    if (fields.size() < 6 || separator < 0 || separator + 1 >= fields.size()) return std::nullopt;
    MountEntry entry;
    entry.mountPoint = unescape(fields[4]);
    entry.fsType = fields[separator + 1];
    entry.options = fields[5].split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (separator + 3 < fields.size())
        entry.options += fields[separator + 3].split(QLatin1Char(','), Qt::SkipEmptyParts);
    return entry;
}

std::optional<MountEntry> mountHolding(const QString &path, const QString &mountInfo)
{
    std::optional<MountEntry> best;
    for (const QString &line : mountInfo.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const std::optional<MountEntry> entry = parseMountInfoLine(line);
        if (!entry || !isUnder(path, entry->mountPoint)) continue;
        if (!best || entry->mountPoint.size() >= best->mountPoint.size()) best = entry;
    }
    return best;
}

bool locksStayLocal(const MountEntry &mount)
{
    const QString &type = mount.fsType;
    if (type == QLatin1String("nfs") || type == QLatin1String("nfs4")) {
        // local_lock=flock keeps only flock() local; byte-range locks, OFD
        // ones included, still go to the server.
        return mount.options.contains(QLatin1String("nolock")) ||
               mount.options.contains(QLatin1String("local_lock=posix")) ||
               mount.options.contains(QLatin1String("local_lock=all"));
    }
    if (type == QLatin1String("cifs") || type == QLatin1String("smb3"))
        return mount.options.contains(QLatin1String("nobrl"));
    return false;
}

QString unsharedLockWarningFor(const QString &path, const QString &mountInfo)
{
    const std::optional<MountEntry> mount = mountHolding(path, mountInfo);
    // A path that no parsed line holds gives the empty text too, the same answer as shared locks.
    return mount && locksStayLocal(*mount) ? unsharedLockWarningText() : QString();
}

} // namespace kor
