// The busy cursor of a long run, set and restored in pairs; the event queue
// is let through so the window repaints before the work blocks it.
#pragma once

#include <QApplication>
#include <QCursor>

namespace kor {

inline void ShowBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace kor
