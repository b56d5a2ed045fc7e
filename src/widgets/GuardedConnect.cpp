/*
 * Turns an exception in flight into a line on stderr and a message box. runGuarded and the slot
 * wrappers in the header catch the exception and call showCurrentError while it is still being
 * handled, which then finds its kind by throwing it again.
 */
#include "widgets/GuardedConnect.h"

#include "common/Error.h"
#include "session/ProgramTexts.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace kor {

namespace {

// An error raised while the box itself is shown is only logged.
bool showing = false;

void showError(const QString &message)
{
    std::fprintf(stderr, "korgl: %s\n", qPrintable(message));
    // The box runs its own event loop, so another slot can fail while it is open; without this
    // test boxes would pile up.
    if (showing) return;
    showing = true;
    QMessageBox::critical(QApplication::activeWindow(), programTitle(), message);
    showing = false;
}

} // namespace

void showCurrentError()
{
    try {
        throw;
    } catch (const Error &e) {
        showError(e.isRefusal() ? e.message()
                                : QStringLiteral("An internal error occurred: %1").arg(e.message()));
    } catch (const std::exception &e) {
        showError(QStringLiteral("An internal error occurred: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

bool runGuarded(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const std::exception &) {
        showCurrentError();
    }
    return false;
}

} // namespace kor
