// The JV grid's cells: Enter in the amount editor goes to the window, so that
// one key takes the amount and moves on, and the current account cell shows
// the button that opens its search.
#pragma once

#include <QStyledItemDelegate>
#include <functional>

class QTableView;

namespace kor {

class JVCellDelegate : public QStyledItemDelegate
{
public:
    explicit JVCellDelegate(QTableView *grid);

    // Enter (without Ctrl) in an open editor; returns whether it was handled.
    // While it runs, a message about the typed text may take the focus
    // without the editor being committed or closed under it.
    std::function<bool(QWidget *editor)> onEnter;
    // Whether the account cells carry their button (not on read-only JVs).
    std::function<bool()> buttonsShown;

    // Closes an editor whose text the window has already taken.
    void closeTaken(QWidget *editor) { Q_EMIT closeEditor(editor, NoHint); }
    // Where the search button sits within an account cell.
    static QRect buttonRect(const QRect &cell);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QTableView *m_grid;
    bool m_entering = false;
};

} // namespace kor
