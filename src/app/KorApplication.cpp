#include "KorApplication.h"

#include "database/DbError.h"
#include "session/ProgramTexts.h"

#include <QMessageBox>

#include <cstdio>

namespace kor {

bool KorApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError &e) {
        showError(e.message());
    } catch (const std::exception &e) {
        showError(QStringLiteral("An internal error occurred: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    return true; // the event is spent; the program goes on
}

void KorApplication::showError(const QString &message)
{
    std::fprintf(stderr, "korgl: %s\n", qPrintable(message));
    // An error raised while the box itself is shown is only logged.
    if (m_showing) return;
    m_showing = true;
    QMessageBox::critical(activeWindow(), ProgramTitle(), message);
    m_showing = false;
}

} // namespace kor
