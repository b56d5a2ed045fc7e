/*
 * Keeps other windows out of the way of whole-company work: OtherWindowShown() finds one still on
 * screen, and DestroyHiddenWindows() drops the hidden ones, sparing some by name.
 */
#include "companydata/OtherWindows.h"

namespace kor {

namespace {
const QString MainWindowName = QStringLiteral("frmKor");

bool Exempt(const ShellWindow *w, const QString &self)
{
    const QString name = w->windowName();
    return name == MainWindowName || name == self;
}
} // namespace

bool OtherWindowShown(const WindowRegistry &windows, const QString &self)
{
    for (const ShellWindow *w : windows.windows())
        if (!Exempt(w, self) && w->isShown()) return true;
    return false;
}

void DestroyHiddenWindows(WindowRegistry &windows, const QString &self, const QStringList &kept)
{
    // The loop walks this copy because remove() changes the registry's own list.
    const std::vector<ShellWindow *> snapshot = windows.windows();
    for (ShellWindow *w : snapshot) {
        if (Exempt(w, self) || w->isShown() || kept.contains(w->windowName())) continue;
        windows.remove(w);
        w->destroyWindow();
    }
}

} // namespace kor
