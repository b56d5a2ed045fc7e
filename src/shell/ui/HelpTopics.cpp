#include "shell/ui/HelpTopics.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace kor {

QString HelpFolder()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/help");
    if (QFileInfo(beside + QStringLiteral("/index.html")).exists()) return beside;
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
