/*
 * Picks the program folder by trying three places in turn, and the private folder below it unless
 * the caller names one. An empty KOR_HOME counts as unset.
 */
#include "shell/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kor {

namespace {
QString withSlash(QString folder)
{
    // Callers append names directly, as in programFolder + "Priv", so the slash must be there
    // exactly once.
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}
} // namespace

QString programFolderFor(const QString &executableFolder)
{
    const QString home = qEnvironmentVariable("KOR_HOME");
    if (!home.isEmpty()) {
        QDir().mkpath(home);
        // Made absolute, so a relative KOR_HOME keeps its meaning if the working directory changes
        // later.
        return withSlash(QDir(home).absolutePath());
    }
    const QFileInfo exe(executableFolder);
    if (exe.isDir() && exe.isWritable()) return withSlash(exe.absoluteFilePath());
    const QString data =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kor");
    QDir().mkpath(data);
    return withSlash(data);
}

QString privateFolder(const QString &programFolder, const QString &given)
{
    const QString folder = given.isEmpty() ? programFolder + QStringLiteral("Priv") : given;
    // Only the last level: a mistyped parent stays an error the engine reports.
    QDir().mkdir(folder);
    return folder;
}

} // namespace kor
