/*
 * Works out where a top-level window goes so that it stays on the screen, frame included. The
 * centring functions measure the outer size, choose a middle point and leave the final move to
 * keepOnScreen, which corrects the position. A window not yet shown has no frame to measure, so
 * its frame is estimated from one that is visible.
 */
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

namespace kor {

namespace {

// The window manager's frame around a top-level window, as it is drawn
// around one that shows; none before any does.
QSize frameExtra(const QWidget *window)
{
    const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    // The owner's frame is preferred; the active window's serves when there is no visible owner.
    for (const QWidget *shown : {owner, static_cast<const QWidget *>(QApplication::activeWindow())})
        if (shown && shown->isVisible()) return shown->frameGeometry().size() - shown->size();
    return {};
}

} // namespace

QSize outerSize(const QWidget *window)
{
    if (window->isVisible()) return window->frameGeometry().size();
    // Until it is shown or resized, a window's size() is only a default, so the size hint stands
    // in for it.
    QSize size = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    size = size.expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
    return size + frameExtra(window);
}

void keepOnScreen(QWidget *window, QPoint topLeft)
{
    // The screen is chosen by the top left corner alone; a corner outside every screen leads to
    // the primary one.
    const QScreen *screen = QGuiApplication::screenAt(topLeft);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QSize size = outerSize(window);
    // On an area from 0 to 1919, a window 800 wide asked to x 1500 goes to 1120. One 2000 wide
    // would get -80 and is put at 0, so the left edge wins. The 1 is added because right() is the
    // last pixel inside.
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - size.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - size.height())));
    window->move(topLeft);
}

void centreOver(QWidget *window, const QWidget *owner)
{
    const QSize size = outerSize(window);
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : screen->availableGeometry();
    keepOnScreen(window, over.center() - QPoint(size.width() / 2, size.height() / 2));
}

void centreWithin(QWidget *window, const QWidget *owner)
{
    const QSize size = outerSize(window);
    const bool fits = owner && owner->isVisible() && owner->frameGeometry().width() >= size.width() &&
                      owner->frameGeometry().height() >= size.height();
    // An owner smaller than the window in either direction is not used as the centre; the middle
    // of its screen is.
    if (fits) {
        centreOver(window, owner);
        return;
    }
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QPoint centre = screen->availableGeometry().center();
    keepOnScreen(window, centre - QPoint(size.width() / 2, size.height() / 2));
}

int captionWidth(const QWidget *window)
{
    QFont font = window->font();
    font.setBold(true);
    const int bar = QFontMetrics(font).height() + 8; // the icon and each button are about square
    // With a bold height of 17, bar is 25 and the title's own width grows by 4 * 25 + 32 = 132.
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + 4 * bar + 32;
}

} // namespace kor
