/*
 * Keeps pointers to the open windows in creation order and clears away the company windows before
 * another company is opened. closeCompanyWindows first asks the shown windows to close, and only
 * when none refused destroys what is left. Both passes walk a copy of the list, because closing
 * and destroying windows can change the list itself.
 */
#include "session/WindowRegistry.h"

#include "session/ShellError.h"

#include <QStringList>
#include <algorithm>

namespace kor {

namespace {
// The main window and the dialogs through which a company is chosen or created.
bool survivesCompanyChange(const QString &name)
{
    static const QStringList names{QStringLiteral("frmKor"), QStringLiteral("frmCompanyDatabase"),
                                   QStringLiteral("frmOrganizeCompanies"), QStringLiteral("frmSelectCompany"),
                                   QStringLiteral("frmWelcome")};
    return names.contains(name);
}
// These windows are asked to close like the others, but stay registered and alive.
bool keptForReuse(const QString &name)
{
    static const QStringList names{QStringLiteral("frmCalendar"), QStringLiteral("frmDialer"),
                                   QStringLiteral("frmPreview")};
    return names.contains(name);
}
} // namespace

void WindowRegistry::add(ShellWindow *window)
{
    if (std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end()) m_windows.push_back(window);
}

void WindowRegistry::remove(ShellWindow *window)
{
    std::erase(m_windows, window);
}

ShellWindow *WindowRegistry::find(const QString &name) const
{
    for (ShellWindow *w : m_windows)
        if (w->windowName() == name) return w;
    return nullptr;
}

void WindowRegistry::closeCompanyWindows(const std::function<void()> &pendingEvents)
{
    std::vector<ShellWindow *> asked;
    const std::vector<ShellWindow *> snapshot = m_windows;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        // Hidden windows are not asked and so cannot refuse; the second pass deals with them.
        if (!survivesCompanyChange((*it)->windowName()) && (*it)->isShown()) {
            asked.push_back(*it);
            (*it)->requestClose();
        }
    }
    // Must come before the check below, or a window whose closing is still queued would count as a
    // refusal.
    if (pendingEvents) pendingEvents();
    // The registry is searched before isShown is called, since a window that closed may have been
    // destroyed and its pointer must not be used.
    for (ShellWindow *w : asked)
        if (std::find(m_windows.begin(), m_windows.end(), w) != m_windows.end() && w->isShown())
            throw ShellError(QStringLiteral("All forms must be closed before changing to another company"));
    const std::vector<ShellWindow *> remaining = m_windows;
    for (auto it = remaining.rbegin(); it != remaining.rend(); ++it) {
        const QString name = (*it)->windowName();
        if (!survivesCompanyChange(name) && !keptForReuse(name)) {
            ShellWindow *w = *it;
            // Taken out first, so the list never holds a window being destroyed; the window's own
            // later removal then finds nothing to erase.
            remove(w);
            w->destroyWindow();
        }
    }
}

} // namespace kor
