// A read-only grid whose first columns stay in place while the others scroll
// sideways. The fixed columns are a second view laid over the grid's own
// left edge, inside its frame and above its scroll bar, so both parts always
// have the same height and show the same rows, whatever the window's size
// and whether the grid has a horizontal scroll bar or not.
#pragma once

#include <QTableView>

namespace kor {

class FixedColumnsTable : public QTableView
{
public:
    FixedColumnsTable(int fixedColumns, QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // Sets a column's width in both parts.
    void setFixedPartColumnWidth(int column, int width);
    // The view that shows the fixed columns.
    QTableView *fixedPart() const { return m_fixed; }
    int fixedColumns() const { return m_fixedColumns; }
    // The width the fixed columns take.
    int fixedWidth() const;

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;

private:
    void placeFixedPart();

    int m_fixedColumns;
    QTableView *m_fixed;
};

} // namespace kor
