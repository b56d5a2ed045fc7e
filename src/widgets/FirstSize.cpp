/*
 * Gives a window its first size by way of one event filter that sits on the window and on its
 * panels. The first Show event runs Take, which stores the size and sets m_taken; only then do
 * double-clicks on a panel bring it back.
 */
#include "widgets/FirstSize.h"

#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QScrollBar>
#include <QTableView>

namespace kor {

// A header of 25, 10 rows of 24, no scroll bar and a frame of 1 give 25 + 240 + 0 + 2 = 267.
int GridHeightForRows(const QTableView *grid, int rows)
{
    const int header =
        grid->horizontalHeader()->isVisible() ? grid->horizontalHeader()->sizeHint().height() : 0;
    const int scrollBar =
        grid->horizontalScrollBar()->isVisible() ? grid->horizontalScrollBar()->sizeHint().height() : 0;
    return header + rows * grid->verticalHeader()->defaultSectionSize() + scrollBar + 2 * grid->frameWidth();
}

FirstSize::FirstSize(QWidget *window, QTableView *grid, int rows, QWidget *panel)
    : QObject(window), m_window(window), m_grid(grid), m_rows(rows)
{
    m_window->installEventFilter(this);
    addPanel(panel);
}

void FirstSize::addPanel(QWidget *panel)
{
    if (panel) panel->installEventFilter(this);
}

void FirstSize::Take()
{
    // The layout must have placed the grid before its height says anything.
    if (m_window->layout()) m_window->layout()->activate();
    const int wanted = GridHeightForRows(m_grid, m_rows);
    // Only the difference is added: if the grid has 200 and wants 267, a window of 400 becomes
    // 467.
    m_window->resize(m_window->width(), m_window->height() + wanted - m_grid->height());
    m_size = m_window->size();
    m_taken = true;
}

bool FirstSize::eventFilter(QObject *watched, QEvent *event)
{
    // Later Show events are passed over, so hiding and showing again keeps the user's own size.
    if (watched == m_window && event->type() == QEvent::Show && !m_taken)
        Take();
    else if (watched != m_window && event->type() == QEvent::MouseButtonDblClick && m_taken) {
        // A maximized window must return to its normal state before the resize can count.
        m_window->showNormal();
        m_window->resize(m_size);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kor
