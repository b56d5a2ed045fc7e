#include "shell/ui/HelpTopics.h"

#include "session/ProgramTexts.h"
#include "session/Prompts.h"
#include "widgets/QtPrompts.h"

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

bool OpenHelpTopic(int topic, Prompts &prompts, const std::function<bool(const QUrl &)> &open)
{
    const QString page = topic == 0 ? QStringLiteral("index.html") : QStringLiteral("%1.html").arg(topic);
    const QString file = QDir::toNativeSeparators(QDir(HelpFolder()).filePath(page));
    if (!QFileInfo::exists(file)) {
        prompts.information(ProgramTitle(), QStringLiteral("The help page \"%1\" was not found.").arg(file));
        return false;
    }
    if (open(QUrl::fromLocalFile(file))) return true;
    prompts.information(
        ProgramTitle(),
        QStringLiteral("No program was found to show the help.\r\rThe help page is \"%1\".").arg(file));
    return false;
}

bool OpenHelpTopic(int topic)
{
    QtPrompts prompts;
    return OpenHelpTopic(topic, prompts, [](const QUrl &url) { return QDesktopServices::openUrl(url); });
}

} // namespace kor
