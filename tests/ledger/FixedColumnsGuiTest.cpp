// The grid with fixed first columns (GL Totals, GL Budget): both parts show
// the same rows at the same height in every size, at the bottom too, and the
// fixed columns stay on screen when the rest scrolls sideways.
#include "widgets/FixedColumnsTable.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace kor::test {
namespace {

// The fixed part shows row `row` exactly beside the scrolling part.
void expectRowBeside(const FixedColumnsTable &grid, int row)
{
    const QTableView *fixed = grid.fixedPart();
    const QRect left = fixed->visualRect(grid.model()->index(row, 0));
    const QRect right = grid.visualRect(grid.model()->index(row, grid.fixedColumns()));
    EXPECT_EQ(fixed->viewport()->mapToGlobal(left.topLeft()).y(),
              grid.viewport()->mapToGlobal(right.topLeft()).y())
        << "row " << row;
    EXPECT_EQ(left.height(), right.height());
}

TEST(FixedColumns, BothPartsStayRowLockedAtTheBottomInEverySize)
{
    QStandardItemModel model(60, 16);
    for (int r = 0; r < 60; ++r)
        for (int c = 0; c < 16; ++c)
            model.setItem(r, c, new QStandardItem(QStringLiteral("%1/%2").arg(r).arg(c)));
    FixedColumnsTable grid(3);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.verticalHeader()->hide();
    grid.verticalHeader()->setDefaultSectionSize(20);
    grid.setModel(&model);
    for (int c = 0; c < 16; ++c)
        grid.setFixedPartColumnWidth(c, c == 1 ? 150 : 60);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Wide enough for every column (no sideways scroll bar), just too narrow,
    // and narrow: the fixed part never keeps a bar the grid has not.
    const int all = 150 + 15 * 60 + 2 * grid.frameWidth() + grid.verticalScrollBar()->sizeHint().width();
    for (const int width : {all + 40, all - 10, 500}) {
        grid.resize(width, 300);
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid.currentIndex().row(), 59);
        EXPECT_EQ(grid.fixedPart()->verticalScrollBar()->value(), grid.verticalScrollBar()->value());
        EXPECT_EQ(grid.fixedPart()->height(), grid.viewport()->height() + grid.horizontalHeader()->height())
            << "width " << width;
        expectRowBeside(grid, 59);
        expectRowBeside(grid, grid.rowAt(0));
        // The bottom row is whole in both parts.
        EXPECT_LE(grid.fixedPart()->visualRect(model.index(59, 0)).bottom(),
                  grid.fixedPart()->viewport()->height());
    }
    // Scrolled sideways to the end, the fixed columns are still there and
    // the current cell is not hidden under them.
    EXPECT_GT(grid.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(grid.fixedPart()->geometry().left(), grid.frameWidth());
    EXPECT_EQ(grid.fixedPart()->width(), 150 + 2 * 60);
    QTest::keyClick(&grid, Qt::Key_Home);
    EXPECT_EQ(grid.currentIndex().column(), 3);
    EXPECT_GE(grid.visualRect(grid.currentIndex()).left(), grid.fixedWidth());
}

} // namespace
} // namespace kor::test
