/*
 * Keeps the leading columns of a grid in sight by laying a second view over them. The grid still
 * holds all its columns, the covered ones included, so its own column widths decide how wide the
 * overlay is. Both views share one model and one selection, and signals carry scrolling, row
 * heights and column widths between them. Each change of size or geometry ends in placeFixedPart,
 * which lines the overlay up again.
 */
#include "widgets/FixedColumnsTable.h"

#include <QHeaderView>
#include <QScrollBar>

namespace kor {

FixedColumnsTable::FixedColumnsTable(int fixedColumns, QWidget *parent)
    : QTableView(parent), m_fixedColumns(fixedColumns), m_fixed(new QTableView(this))
{
    // Scrolling by pixels: by whole columns the first scrollable column would
    // slide under the fixed part.
    setHorizontalScrollMode(ScrollPerPixel);
    // The overlay never takes the keyboard focus, so keys go to the grid and its moveCursor.
    m_fixed->setFocusPolicy(Qt::NoFocus);
    m_fixed->verticalHeader()->hide();
    m_fixed->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setFrameShape(QFrame::NoFrame);
    m_fixed->setEditTriggers(NoEditTriggers);
    // The overlay must lie above the viewport, or the grid's own cells would cover it.
    viewport()->stackUnder(m_fixed);
    // The two vertical bars drive each other. This does not go round for ever, because a scroll
    // bar emits valueChanged only when its value really changes.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_fixed->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_fixed->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_fixed->setRowHeight(row, size); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < m_fixedColumns) {
            m_fixed->setColumnWidth(column, size);
            placeFixedPart();
        }
    });
}

// Needs a model that is not null, since its columns are counted here.
void FixedColumnsTable::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    m_fixed->setModel(model);
    // Setting a model gives a view a new selection model, so the grid's is handed over only after
    // both views have the model. From then on a row selected in one part is selected in the other.
    m_fixed->setSelectionModel(selectionModel());
    m_fixed->setSelectionBehavior(selectionBehavior());
    m_fixed->setSelectionMode(selectionMode());
    // The overlay shows exactly the columns below m_fixedColumns: with 2 fixed of 6, columns 2 to
    // 5 are hidden in it.
    for (int c = 0; c < model->columnCount(); ++c)
        m_fixed->setColumnHidden(c, c >= m_fixedColumns);
    m_fixed->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_fixed->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    });
    // A double-click on a fixed cell is passed on as the grid's own, so listeners need to connect
    // to the grid only.
    connect(m_fixed, &QTableView::doubleClicked, this, &QTableView::doubleClicked);
    placeFixedPart();
}

void FixedColumnsTable::setFixedPartColumnWidth(int column, int width)
{
    setColumnWidth(column, width);
    m_fixed->setColumnWidth(column, width);
    placeFixedPart();
}

// Adds up the grid's widths, not the overlay's, so the result is also the place in the viewport
// where the scrolling columns begin to be visible.
int FixedColumnsTable::fixedWidth() const
{
    int width = 0;
    for (int c = 0; c < m_fixedColumns; ++c)
        width += columnWidth(c);
    return width;
}

void FixedColumnsTable::placeFixedPart()
{
    m_fixed->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    // Over the grid's header and rows, never over its scroll bar: the two
    // parts share the viewport's height, so their rows stay locked.
    m_fixed->setGeometry(frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0),
                         frameWidth(), fixedWidth(),
                         viewport()->height() +
                             (horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0));
    // A new height can change the scroll range, so the row position is copied again once the
    // geometry is set.
    m_fixed->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FixedColumnsTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFixedPart();
}

void FixedColumnsTable::updateGeometries()
{
    QTableView::updateGeometries();
    placeFixedPart();
}

// With 2 fixed columns, a move that Qt would end in column 0 or 1 ends in column 2 of the same
// row. When all columns are fixed there is none to move to, and the cursor stays where Qt put it.
QModelIndex FixedColumnsTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // The cursor keeps to the scrolling columns: the fixed ones show the row.
    if (current.isValid() && current.column() < m_fixedColumns && m_fixedColumns < model()->columnCount())
        current = current.sibling(current.row(), m_fixedColumns);
    return current;
}

void FixedColumnsTable::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid()) return;
    if (index.column() < m_fixedColumns) {
        // A fixed cell is always in sight sideways; only the row may need bringing in.
        const int sideways = horizontalScrollBar()->value();
        // The row is reached through the first scrolling column, which may also move the grid
        // sideways; the saved position undoes that.
        QTableView::scrollTo(index.sibling(index.row(), m_fixedColumns), hint);
        horizontalScrollBar()->setValue(sideways);
        return;
    }
    QTableView::scrollTo(index, hint);
    // The cell must not end up under the fixed part.
    const int left = visualRect(index).left();
    // The base class knows nothing of the overlay. A cell whose left edge is at 40 under a fixed
    // part of 120 moves the bar back by 80, so that the cell starts just beside it.
    if (left < fixedWidth())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - fixedWidth());
}

} // namespace kor
