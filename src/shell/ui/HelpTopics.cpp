#include "shell/ui/HelpTopics.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace kor {

QString HelpFolder()
{
    // Beside the program (a copied build), then the installed share folder
    // (/usr/share/kor-general-ledger/help from the package), then the source
    // tree of a build run where it was made.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/help");
    if (QFileInfo::exists(beside + QStringLiteral("/index.html"))) return beside;
    const QString installed =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("kor-general-ledger/help"),
                               QStandardPaths::LocateDirectory);
    if (!installed.isEmpty() && QFileInfo::exists(installed + QStringLiteral("/index.html")))
        return installed;
    return QStringLiteral(KOR_SOURCE_HELP_DIR);
}

bool OpenHelpTopic(int topic)
{
    const QString page = topic == 0 ? QStringLiteral("index.html") : QStringLiteral("%1.html").arg(topic);
    const QString file = QDir(HelpFolder()).filePath(page);
    if (!QFileInfo::exists(file)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

} // namespace kor
