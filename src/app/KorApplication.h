// The windowed program's application object: the last barrier for an error
// that no window handled. Every event, and so every slot and timer, passes
// through notify(); an exception escaping one is shown in the program's
// error box and the program carries on instead of terminating.
#pragma once

#include <QApplication>

namespace kor {

class KorApplication : public QApplication
{
public:
    KorApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;

private:
    void showError(const QString &message);
    bool m_showing = false;
};

} // namespace kor
