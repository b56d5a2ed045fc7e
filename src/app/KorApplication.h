// The windowed program's application object: the last barrier for an error
// that no window handled. Every event, and so every slot and timer, passes
// through notify(); an exception escaping one is shown in the program's
// error box and the program carries on instead of terminating.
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

private:
    // Shows the exception being handled.
    void showCurrentError();
    void showError(const QString &message);
    bool m_showing = false;
};

} // namespace kor
