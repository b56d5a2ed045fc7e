// The busy cursor of a long run. A BusyCursor shows it for its lifetime, so
// an early return or an exception can never leave it stuck; showBusy is the
// same pair as one function, for models that report busy and idle.
#pragma once

#include <QApplication>
#include <QCursor>

namespace kor {

inline void showBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    // The window repaints before the work blocks the event queue.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

class BusyCursor
{
public:
    BusyCursor() { showBusy(true); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace kor
