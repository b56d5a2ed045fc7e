/*
 * Finds the HTML page for a topic number and hands it to an opener. The folder is looked up anew
 * at each call, and the prompts and the opener are passed in, so the same steps can run without a
 * desktop.
 */
#include "widgets/HelpTopics.h"

#include "session/ProgramTexts.h"
#include "session/Prompts.h"
#include "widgets/QtPrompts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace kor {

QString helpFolder()
{
    // Beside the program (a copied build), then the installed share folder
    // (/usr/share/kor-general-ledger/help from the package), then the source
    // tree of a build run where it was made.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/help");
    // A folder counts only if it holds index.html, so an empty or half-copied one does not hide
    // the next place in the order.
    if (QFileInfo::exists(beside + QStringLiteral("/index.html"))) return beside;
    const QString installed =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("kor-general-ledger/help"),
                               QStandardPaths::LocateDirectory);
    if (!installed.isEmpty() && QFileInfo::exists(installed + QStringLiteral("/index.html")))
        return installed;
    // The last resort is returned unchecked; openHelpTopic tests for the page itself and reports
    // one that is absent.
    return QStringLiteral(KOR_SOURCE_HELP_DIR);
}

bool openHelpTopic(int topic, Prompts &prompts, const std::function<bool(const QUrl &)> &open)
{
    // Topic 0 gives index.html, topic 12 gives 12.html.
    const QString page = topic == 0 ? QStringLiteral("index.html") : QStringLiteral("%1.html").arg(topic);
    const QString file = QDir::toNativeSeparators(QDir(helpFolder()).filePath(page));
    if (!QFileInfo::exists(file)) {
        prompts.information(programTitle(), QStringLiteral("The help page \"%1\" was not found.").arg(file));
        return false;
    }
    // The opener's result decides: on false the user is told the file's path, and the caller gets
    // false as well.
    if (open(QUrl::fromLocalFile(file))) return true;
    prompts.information(
        programTitle(),
        QStringLiteral("No program was found to show the help.\r\rThe help page is \"%1\".").arg(file));
    return false;
}

bool openHelpTopic(int topic)
{
    QtPrompts prompts;
    return openHelpTopic(topic, prompts, [](const QUrl &url) { return QDesktopServices::openUrl(url); });
}

} // namespace kor
