// The size a list or entry window takes when it is first shown: tall enough
// for a given number of grid rows (and, where asked, wide enough for some of
// its columns), kept whole on the screen. A double-click on the window's
// panel (toolbar or button bar) brings that size back.
#pragma once

#include <QObject>
#include <QSize>

class QTableView;
class QWidget;

namespace kor {

class FirstSize : public QObject
{
public:
    // Watches `window` for its first showing and `panel` for double-clicks;
    // both outlive this object (it is the window's child).
    FirstSize(QWidget *window, QTableView *grid, int rows, QWidget *panel);

    // Whether the first showing has sized the window yet, and to what.
    bool taken() const { return m_taken; }
    QSize size() const { return m_size; }
    // Adds a panel whose double-click restores the size.
    void addPanel(QWidget *panel);
    // Makes the first size wide enough for the grid's first `columns`
    // columns, as far as the screen allows.
    void showColumns(int columns) { m_columns = columns; }
    // Places the window in the middle of its screen on the first showing.
    void centreOnScreen() { m_centre = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void take();

    QWidget *m_window;
    QTableView *m_grid;
    int m_rows;
    int m_columns = 0;
    bool m_centre = false;
    QSize m_size;
    bool m_taken = false;
};

// The pixel height of `rows` rows of `grid` with its header and frame.
int gridHeightForRows(const QTableView *grid, int rows);

} // namespace kor
