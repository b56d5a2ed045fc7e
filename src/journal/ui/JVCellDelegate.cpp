/*
 * Draws a "..." button in the current cell of a grid and offers Enter in an open editor to a
 * callback before the standard handling. Both callbacks may be unset: the button is then shown and
 * Enter behaves as in any other grid.
 */
#include "journal/ui/JVCellDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTableView>

namespace kor {

JVCellDelegate::JVCellDelegate(QTableView *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QRect JVCellDelegate::buttonRect(const QRect &cell)
{
    // The button takes at most half the cell. A cell 100 wide and 20 high, starting at x = 0,
    // gives width 20, so the button is 19 by 18 and covers x from 80 to 98.
    const int width = std::min(cell.height(), cell.width() / 2);
    return {cell.right() - width + 1, cell.top() + 1, width - 1, cell.height() - 2};
}

void JVCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    // Column 0 never has the button, and an unset buttonsShown counts as yes.
    const bool button =
        index.column() > 0 && index == m_grid->currentIndex() && (!buttonsShown || buttonsShown());
    if (!button) return QStyledItemDelegate::paint(painter, option, index);
    // The text keeps clear of the button.
    const QRect buttonArea = buttonRect(option.rect);
    QStyleOptionViewItem cell = option;
    cell.rect.setRight(buttonArea.left() - 1);
    QStyledItemDelegate::paint(painter, cell, index);
    QStyleOptionButton look;
    look.rect = buttonArea;
    look.text = QStringLiteral("...");
    look.state = QStyle::State_Enabled | QStyle::State_Raised;
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &look, painter, option.widget);
}

bool JVCellDelegate::eventFilter(QObject *object, QEvent *event)
{
    // A refusal's message box takes the focus: the editor must neither commit
    // the refused text a second time nor close and lose it.
    if (m_entering && event->type() == QEvent::FocusOut) return false;
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && onEnter && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Enter, and an Enter that onEnter declines, go on to the base class.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ControlModifier)) {
            m_entering = true;
            const bool handled = onEnter(editor);
            m_entering = false;
            if (handled) return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace kor
