/*
 * Joins a line edit, two arrow buttons and an All check box to an AllBox. Typing goes into the
 * model as it happens, leaving the edit applies the model's leave(), and the arrows and the check
 * box run the callbacks. After each of these but typing, refresh() shows what the model then
 * holds.
 */
#include "ledger/ui/AllBoxEdit.h"
#include "widgets/GuardedConnect.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace kor {

AllBoxEdit::AllBoxEdit(AllBox &box, std::function<void(bool)> setAll, std::function<void(int)> arrow,
                       QWidget *parent)
    : QWidget(parent), m_box(box), m_setAll(std::move(setAll)), m_arrow(std::move(arrow)),
      m_edit(new QLineEdit(this)), m_all(new QCheckBox(QStringLiteral("All"), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit->setMaximumWidth(70);
    layout->addWidget(m_edit);
    for (const auto &[text, step] : {std::pair{"\u25B2", 1}, std::pair{"\u25BC", -1}}) {
        auto *button = new QToolButton(this);
        button->setText(QString::fromUtf8(text));
        // Without a focus policy the button leaves the focus in the edit, so a click on an arrow
        // does not set off the FocusOut branch of eventFilter().
        button->setFocusPolicy(Qt::NoFocus);
        guardedConnect(button, &QToolButton::clicked, this, [this, step = step] {
            m_arrow(step);
            refresh();
            m_edit->selectAll();
        });
        layout->addWidget(button);
    }
    layout->addWidget(m_all);
    layout->addStretch();
    // textEdited is not sent by setText(), so refresh() does not feed the shown text back into the
    // model as typing.
    guardedConnect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_box.typed(text);
        m_all->setChecked(false);
    });
    // clicked is not sent by setChecked(), so unchecking All while the user types does not run
    // m_setAll.
    guardedConnect(m_all, &QCheckBox::clicked, this, [this](bool checked) {
        m_setAll(checked);
        refresh();
    });
    m_edit->installEventFilter(this);
    refresh();
}

void AllBoxEdit::refresh()
{
    m_edit->setText(m_box.text());
    m_all->setChecked(m_box.all());
}

void AllBoxEdit::leaveIfFocused()
{
    if (!m_edit->hasFocus()) return;
    m_box.leave();
    refresh();
}

bool AllBoxEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut) {
        m_box.leave();
        refresh();
    } else if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            m_arrow(key == Qt::Key_Up ? 1 : -1);
            refresh();
            m_edit->selectAll();
            // The key is consumed here, so the line edit does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kor
