/*
 * Tells whether another window is on screen and destroys hidden ones, sparing the main window and
 * the caller's own in both cases.
 */
#include "companydata/OtherWindows.h"

namespace kor {

namespace {
const QString MainWindowName = QStringLiteral("frmKor");

bool exempt(const ShellWindow *w, const QString &self)
{
    const QString name = w->windowName();
    return name == MainWindowName || name == self;
}
} // namespace

bool otherWindowShown(const WindowRegistry &windows, const QString &self)
{
    for (const ShellWindow *w : windows.windows())
        if (!exempt(w, self) && w->isShown()) return true;
    return false;
}

void destroyHiddenWindows(WindowRegistry &windows, const QString &self, const QStringList &kept)
{
    // A copy, because remove changes the registry during the loop.
    const std::vector<ShellWindow *> snapshot = windows.windows();
    for (ShellWindow *w : snapshot) {
        if (exempt(w, self) || w->isShown() || kept.contains(w->windowName())) continue;
        // Taken out of the registry first, so that it does not list a destroyed window.
        windows.remove(w);
        w->destroyWindow();
    }
}

} // namespace kor
