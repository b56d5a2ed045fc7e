// The company windows that are open, by instance name, in creation order, so
// that changing company can close them all (each may refuse) without widgets.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace kor {

// What the registry needs of one window.
class ShellWindow
{
public:
    virtual ~ShellWindow() = default;
    virtual QString windowName() const = 0;
    virtual bool isShown() const = 0;
    // Runs the window's own close handling, which may ask and may refuse.
    virtual void requestClose() = 0;
    // Destroys the window; it unregisters itself.
    virtual void destroyWindow() = 0;
};

class WindowRegistry
{
public:
    void add(ShellWindow *window);
    void remove(ShellWindow *window);
    ShellWindow *find(const QString &name) const;
    const std::vector<ShellWindow *> &windows() const { return m_windows; }

    // Asks every visible company window to close, last created first, then
    // destroys them; the company-choosing dialogs stay and the calendar and
    // preview are kept for reuse. Throws ShellError "All forms must be closed
    // before changing to another company" when one refuses; nothing is
    // destroyed then. `pendingEvents` lets queued close work run.
    void closeCompanyWindows(const std::function<void()> &pendingEvents = {});

private:
    std::vector<ShellWindow *> m_windows;
};

} // namespace kor
