/*
 * Catches std::exception around event delivery and around a start-up step, and turns it into a
 * line on stderr and a critical message box. Both handlers call showCurrentError(), which rethrows
 * the exception to learn its type and passes the text to showError().
 */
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
    } catch (const std::exception &) {
        showCurrentError();
    }
    return true; // the event is spent; the program goes on
}

bool KorApplication::guarded(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const std::exception &) {
        showCurrentError();
    }
    return false;
}

void KorApplication::showCurrentError()
{
    try {
        // A bare throw needs an exception being handled; called outside a catch block it would end
        // in std::terminate.
        throw;
    } catch (const DbError &e) {
        showError(e.message());
    } catch (const std::exception &e) {
        showError(QStringLiteral("An internal error occurred: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

void KorApplication::showError(const QString &message)
{
    std::fprintf(stderr, "korgl: %s\n", qPrintable(message));
    // An error raised while the box itself is shown is only logged.
    if (m_showing) return;
    // The box runs its own event loop, so notify() can come back here before critical() returns.
    m_showing = true;
    QMessageBox::critical(activeWindow(), ProgramTitle(), message);
    m_showing = false;
}

} // namespace kor
