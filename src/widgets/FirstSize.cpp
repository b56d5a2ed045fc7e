/*
 * Sizes a window once, at its first show event, so that its grid has room for a given number of
 * rows, and puts that size back when a watched panel is double-clicked. One event filter serves
 * the window and its panels and tells them apart by the watched object. A column count or centring
 * must be set before that first showing, as the size is not worked out again.
 */
#include "widgets/FirstSize.h"

#include "widgets/WindowPlacement.h"

#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

namespace kor {

int gridHeightForRows(const QTableView *grid, int rows)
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

void FirstSize::take()
{
    // The layout must have placed the grid before its height says anything.
    if (m_window->layout()) m_window->layout()->activate();
    const int wanted = gridHeightForRows(m_grid, m_rows);
    const QRect area = m_window->screen()->availableGeometry();
    const QSize frame = outerSize(m_window) - m_window->size();
    int width = m_window->width();
    if (m_columns > 0) {
        int columns = 2 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < m_columns; ++c)
            columns += m_grid->columnWidth(c);
        // Only what the grid lacks is added: a window 600 wide whose grid has 560 and needs 700
        // becomes 740, if the screen has room for that and the frame.
        width = std::min(std::max(width, width + columns - m_grid->width()), area.width() - frame.width());
    }
    // Everything around the grid keeps its height: a window of 500 with a grid of 300 that wants
    // 360 becomes 560.
    m_window->resize(width, m_window->height() + wanted - m_grid->height());
    // Read back after the resize, as the window's own size limits may have altered what was asked.
    m_size = m_window->size();
    m_taken = true;
    const QSize outer = m_size + frame;
    if (m_centre)
        keepOnScreen(m_window, area.center() - QPoint(outer.width() / 2, outer.height() / 2));
    else
        keepOnScreen(m_window, m_window->pos());
}

bool FirstSize::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Show && !m_taken)
        take();
    else if (watched != m_window && event->type() == QEvent::MouseButtonDblClick && m_taken) {
        // A maximised window has to leave that state before a plain size can apply.
        m_window->showNormal();
        m_window->resize(m_size);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kor
