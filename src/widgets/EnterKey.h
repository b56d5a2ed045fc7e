// Enter (either key) on a grid runs a command. A shortcut rather than an
// action: a grid's actions make up its right-click menu, and Enter has no
// place there.
#pragma once

#include "widgets/GuardedConnect.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace kor {

template <class Slot> void onEnter(QWidget *grid, Slot slot)
{
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), grid);
        shortcut->setContext(Qt::WidgetShortcut);
        guardedConnect(shortcut, &QShortcut::activated, grid, slot);
    }
}

} // namespace kor
