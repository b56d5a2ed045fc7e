// Gives the keyboard focus back, when it goes, to the window and control
// that had it when it was made: after a dialog, a question or a preview that
// window opened closes, the user goes on where they were rather than in no
// window at all.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace kor {

class FocusReturn
{
public:
    FocusReturn() : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget()) {}
    explicit FocusReturn(QWidget *window)
        : m_window(window ? window->window() : nullptr), m_focus(window ? window->focusWidget() : nullptr)
    {
    }
    ~FocusReturn()
    {
        if (!m_window || !m_window->isVisible()) return;
        m_window->activateWindow();
        if (m_focus && m_focus->isVisible() && m_window->isAncestorOf(m_focus)) m_focus->setFocus();
    }
    FocusReturn(const FocusReturn &) = delete;
    FocusReturn &operator=(const FocusReturn &) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};

} // namespace kor
