/*
 * Shows a sorted company list under a search box, and builds the Select Company and Organize
 * Companies dialogs around that panel. The search object holds the typed text, its selection and
 * the chosen row; the panel copies the box into it before a key is judged and copies the outcome
 * back to the widgets afterwards. Both dialogs read the choice from the search object, never from
 * the widgets. The callbacks capture locals by reference, which holds because each dialog runs and
 * ends inside its function.
 */
#include "shell/ui/CompanyListDialogs.h"

#include "session/ProgramTexts.h"
#include "shell/OrganizeCompanies.h"
#include "widgets/GuardedConnect.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kor {

CompanyListPanel::CompanyListPanel(CompanyListSearch &search, QWidget *parent)
    : QWidget(parent), m_search(search), m_box(new QLineEdit), m_list(new QListWidget)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box);
    layout->addWidget(m_list);
    // The filter sees each key before the line edit does, so the search can complete, refuse or
    // replace what was typed.
    m_box->installEventFilter(this);
    // A click goes through the search as well, so that the box and the row keep telling the same
    // choice.
    guardedConnect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_search.select(m_list->row(item));
        refresh();
    });
    guardedConnect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (onActivated) onActivated();
    });
    refresh();
}

void CompanyListPanel::refresh()
{
    if (m_list->count() != m_search.names().size()) {
        m_list->clear();
        m_list->addItems(m_search.names());
    }
    m_list->setCurrentRow(m_search.selected());
    // Setting the text drops the box's selection, so the selection has to be restored after it.
    m_box->setText(m_search.text);
    m_box->setSelection(m_search.selectionStart, m_search.selectionLength);
    if (onSelectionChanged) onSelectionChanged();
}

bool CompanyListPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // The arrows move through the list while the focus stays in the box.
    if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
        key->key() == Qt::Key_Down ? m_search.down() : m_search.up();
        refresh();
        return true;
    }
    const bool backspace = key->key() == Qt::Key_Backspace;
    // Keys without a printable character, such as Tab, Enter or Left, keep their usual effect in
    // the box and the dialog.
    if (!backspace && (key->text().isEmpty() || !key->text()[0].isPrint()))
        return QWidget::eventFilter(watched, event);
    // The mouse or the cursor keys may have changed the box since the last refresh, so its state
    // is read again. With nothing selected the start is the end of the text: "Kor" gives start 3
    // and length 0.
    m_search.text = m_box->text();
    m_search.selectionStart = int(m_box->hasSelectedText() ? m_box->selectionStart() : m_box->text().size());
    m_search.selectionLength = int(m_box->selectedText().size());
    bool handled = true;
    // A refused key is swallowed with a beep and the box stays as it was.
    if (!m_search.type(backspace ? QChar(u'\b') : key->text()[0], handled)) {
        QApplication::beep();
        return true;
    }
    // A refresh here would rewrite the text before the box applies the key itself, so only the row
    // is moved.
    if (!handled) {
        m_list->setCurrentRow(m_search.selected());
        return false; // the box deletes as usual
    }
    refresh();
    return true;
}

int showSelectCompany(QWidget *parent, const QStringList &names, Prompts &prompts,
                      const std::function<void(const QString &)> &open)
{
    CompanyListSearch search(names);
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmSelectCompany"));
    dialog.setWindowTitle(QObject::tr("Select Company"));
    auto *panel = new CompanyListPanel(search);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(panel);
    layout->addWidget(buttons);
    // Serves both OK and a double-click; without a selection the dialog stays open after the
    // message.
    auto ok = [&] {
        if (search.selected() < 0) {
            prompts.error(programTitle(), QStringLiteral("No company selected"));
            return;
        }
        // Hidden first, so that windows brought up by open do not appear over the list.
        dialog.hide();
        open(search.selectedName());
        dialog.accept();
    };
    panel->onActivated = ok;
    guardedConnect(buttons, &QDialogButtonBox::accepted, &dialog, ok);
    guardedConnect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return dialog.exec();
}

bool showOrganizeCompanies(QWidget *parent, OrganizeCompanies &organize,
                           const std::function<bool(const QString &)> &edit, const std::function<bool()> &add)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmOrganizeCompanies"));
    dialog.setWindowTitle(QObject::tr("Organize Companies"));
    auto *panel = new CompanyListPanel(organize.list());
    auto *newButton = new QPushButton(QObject::tr("&New"));
    auto *editButton = new QPushButton(QObject::tr("&Edit"));
    auto *deleteButton = new QPushButton(QObject::tr("&Delete"));
    auto *closeButton = new QPushButton(QObject::tr("&Close"));
    editButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {newButton, editButton, deleteButton, closeButton})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    auto states = [&] {
        editButton->setEnabled(organize.editEnabled());
        deleteButton->setEnabled(organize.deleteEnabled());
    };
    panel->onSelectionChanged = states;
    // Called once by hand, because the panel's own first refresh ran in its constructor, before
    // the callback was set.
    states();
    auto reload = [&] {
        // The new search is assigned into the existing object, since the panel keeps a reference
        // to it.
        organize.list() = CompanyListSearch(organize.companies().names());
        panel->refresh();
    };
    auto editSelected = [&] {
        // A double-click gets here even while the Edit button is disabled, so the state is tested
        // again.
        if (organize.editEnabled() && edit(organize.list().selectedName())) {
            organize.markChanged();
            reload();
        }
    };
    panel->onActivated = editSelected;
    guardedConnect(editButton, &QPushButton::clicked, &dialog, editSelected);
    guardedConnect(newButton, &QPushButton::clicked, &dialog, [&] {
        if (add()) {
            organize.markChanged();
            reload();
        }
    });
    guardedConnect(deleteButton, &QPushButton::clicked, &dialog, [&] {
        organize.remove();
        panel->refresh();
    });
    guardedConnect(closeButton, &QPushButton::clicked, &dialog, &QDialog::reject);
    dialog.exec();
    return organize.changed();
}

} // namespace kor
