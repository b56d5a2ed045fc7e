// The rule shared by backup, pack and import: no company window may be on
// screen while the whole company is worked on, and hidden ones are dropped.
#pragma once

#include "session/WindowRegistry.h"

#include <QStringList>

namespace kor {

inline QString allFormsClosedMessage()
{
    return QStringLiteral("All forms must be closed before running this option");
}

// Whether a window other than the main window and `self` is shown.
bool otherWindowShown(const WindowRegistry &windows, const QString &self);

// Destroys every hidden window except the main window, `self` and `kept`
// (windows kept for reuse, such as the calendar).
void destroyHiddenWindows(WindowRegistry &windows, const QString &self, const QStringList &kept);

} // namespace kor
