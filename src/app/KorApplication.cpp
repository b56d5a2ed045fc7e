#include "KorApplication.h"

#include "widgets/GuardedConnect.h"

namespace kor {

bool KorApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &) {
        showCurrentError();
    }
    return true; // the event is spent; the program goes on
}

bool KorApplication::guarded(const std::function<void()> &step)
{
    return runGuarded(step);
}

} // namespace kor
