// The windowed program's application object. Slots run behind their own
// barrier (widgets/GuardedConnect.h); notify() is the last resort for an
// error that leaves an event handler: it is shown in the program's error box
// and the program carries on instead of terminating.
#pragma once

#include <QApplication>

#include <functional>

namespace kor {

class KorApplication : public QApplication
{
public:
    KorApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;
    // The same barrier for start-up, before the event loop runs: false when
    // `step` threw, after its error was shown.
    bool guarded(const std::function<void()> &step);
};

} // namespace kor
