// Where windows open: whole on the screen, below a grid cell, or centred
// over the window that opened them.
#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace kor {

// The size `window` will take on the screen with its frame: its frame when
// shown; before that its set or natural size plus the frame other windows
// of the program have.
QSize outerSize(const QWidget *window);
// Moves `window` to `topLeft`, or up and left as far as needed for all of it
// to stay on that point's screen.
void keepOnScreen(QWidget *window, QPoint topLeft);
// Centres `window` over `owner` (over the screen when there is no owner),
// kept on the screen.
void centreOver(QWidget *window, const QWidget *owner);
// Centres `window` over `owner` when it fits inside the owner's frame, else
// on the owner's screen: a dialog over a main window that is only a toolbar
// belongs in the middle of the screen, not in its corner.
void centreWithin(QWidget *window, const QWidget *owner);
// The width a window needs for its whole caption in the title bar beside the
// window's icon and its three buttons (the bar's bold font, estimated).
int captionWidth(const QWidget *window);

} // namespace kor
