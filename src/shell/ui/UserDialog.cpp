/*
 * Edits one user's name, password and access rights, with the rights spread over tabs. Each edit
 * goes straight to a UserModel, which can refuse it; the widgets are then set back from the model.
 * OK, Cancel and closing the window each take the dialog out of the registry and delete it through
 * deleteLater(). The opener's callback receives the user's name after OK succeeds, or when closing
 * has stored the record.
 */
#include "shell/ui/UserDialog.h"

#include "widgets/GuardedConnect.h"
#include "widgets/HelpTopics.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace kor {

UserDialog::UserDialog(CompanyContext &company, Prompts &prompts, WindowRegistry &windows,
                       const QString &userName, double scaleFactor,
                       std::function<void(const QString &)> stored, QWidget *parent)
    : RegisteredWindow(parent), m_model(company, prompts, userName), m_windows(windows),
      m_stored(std::move(stored))
{
    setObjectName(QStringLiteral("frmUser"));
    setWindowTitle(tr("User"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("tabsRights"));
    tabs->setUsesScrollButtons(false); // all six tabs in view
    const std::vector<RightTab> &rightTabs = userRightTabs();
    for (int t = 0; t < int(rightTabs.size()); ++t) {
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        // Only the first tab carries the name and password. Both boxes are used after the loop, so
        // userRightTabs() must return at least one tab.
        if (t == 0) {
            auto *form = new QFormLayout;
            m_name = new QLineEdit;
            m_name->setObjectName(QStringLiteral("editUserName"));
            m_name->setMaxLength(30);
            m_password = new QLineEdit;
            m_password->setObjectName(QStringLiteral("editPassword"));
            m_password->setMaxLength(30);
            m_password->setEchoMode(QLineEdit::Password);
            form->addRow(tr("User Name:"), m_name);
            form->addRow(tr("Password:"), m_password);
            pageLayout->addLayout(form);
        }
        auto *group = new QGroupBox(tr("Allow access to"));
        auto *grid = new QGridLayout(group);
        const auto &rights = rightTabs[size_t(t)].rights;
        // Two columns filled downwards, rounded up: seven rights give four rows, and the fifth (i
        // = 4) lands at row 0 of column 1. The All and None buttons then go into the free row
        // below, number 4.
        const int rows = int(rights.size() + 1) / 2;
        for (int i = 0; i < int(rights.size()); ++i) {
            auto *check = new QCheckBox(rights[size_t(i)].caption);
            const QString field = rights[size_t(i)].field;
            check->setObjectName(QStringLiteral("chk") + field);
            m_checks[field] = check;
            grid->addWidget(check, i % rows, i / rows);
            guardedConnect(check, &QCheckBox::toggled, this, [this, field, check](bool on) {
                // When the model refuses, the box goes back to the model's value. Its signals are
                // blocked meanwhile, or setChecked() would call this handler again.
                if (!m_model.setRight(field, on)) {
                    const QSignalBlocker block(check);
                    check->setChecked(m_model.right(field));
                }
                setWindowTitle(m_model.caption());
            });
        }
        auto *all = new QPushButton(tr("&All")), *none = new QPushButton(tr("&None"));
        all->setObjectName(QStringLiteral("btnAll%1").arg(t));
        none->setObjectName(QStringLiteral("btnNone%1").arg(t));
        for (auto [button, value] : {std::pair{all, true}, std::pair{none, false}}) {
            // Push buttons in a dialog are auto-default, so with the focus on one of these Enter
            // would press it instead of OK.
            button->setAutoDefault(false);
            guardedConnect(button, &QPushButton::clicked, this, [this, t, value = value] {
                // The model changes the whole tab in one call, and showRecord() then updates the
                // boxes with their signals blocked, so setRight() is not called box by box.
                m_model.setTabRights(t, value);
                showRecord();
            });
        }
        grid->addWidget(all, rows, 0);
        grid->addWidget(none, rows, 1);
        pageLayout->addWidget(group);
        pageLayout->addStretch();
        tabs->addTab(page, rightTabs[size_t(t)].caption);
    }
    // textEdited fires for the user's typing but not for setText(), so filling the box from code
    // does not come back here.
    guardedConnect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_model.setUserName(text)) showRecord();
        setWindowTitle(m_model.caption());
    });
    guardedConnect(m_password, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_model.setPassword(text)) showRecord();
        setWindowTitle(m_model.caption());
    });
    // The stored form of a password cannot be shown; the box stays empty
    // and only a typed password replaces it.
    if (!m_model.isNew()) m_password->setPlaceholderText(tr("(unchanged)"));

    auto *ok = new QPushButton(tr("&OK")), *cancel = new QPushButton(tr("&Cancel")),
         *help = new QPushButton(tr("&Help"));
    ok->setObjectName(QStringLiteral("btnOK"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    ok->setDefault(true);
    guardedConnect(ok, &QPushButton::clicked, this, &UserDialog::accept);
    guardedConnect(cancel, &QPushButton::clicked, this, &UserDialog::reject);
    guardedConnect(help, &QPushButton::clicked, this, [] { openHelpTopic(470); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {ok, cancel, help})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    // Enter moves to the next control, as in the other entry windows.
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QCheckBox *>(w)) w->installEventFilter(this);

    showRecord();
    // At least 380 x 300 before scaling: a natural size of 350 x 280 at a factor of 1.5 becomes
    // 570 x 450.
    const QSize natural = sizeHint();
    resize(int(std::lround(std::max(natural.width(), 380) * scaleFactor)),
           int(std::lround(std::max(natural.height(), 300) * scaleFactor)));
    m_windows.add(this);
    m_name->setFocus(); // before the rights tabs, which come first in the layout
}

UserDialog::~UserDialog()
{
    // finish() and closeEvent() have usually removed the window already, so remove() must put up
    // with one that is no longer registered.
    m_windows.remove(this);
}

// Copies the model into the widgets with signals blocked; otherwise each setChecked() would write
// back into the model during the copy. The password box is not touched.
void UserDialog::showRecord()
{
    const QSignalBlocker blockName(m_name);
    // setText() moves the cursor to the end, so a name that already matches is left alone.
    if (m_name->text() != m_model.userName()) m_name->setText(m_model.userName());
    for (const auto &[field, check] : m_checks) {
        const QSignalBlocker block(check);
        check->setChecked(m_model.right(field));
    }
    setWindowTitle(m_model.caption());
}

bool UserDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Swallowing the key keeps it from the dialog, where it would press the default OK
            // button. The filter sits only on line edits and check boxes, so Enter on a button
            // still works.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void UserDialog::finish(int result)
{
    // Set first, so that a close event arriving from now on is accepted without asking the model
    // again.
    m_finished = true;
    m_windows.remove(this);
    done(result);
    // Deferred, because this can run inside the click handler of a button that the dialog owns;
    // deleting at once would destroy the button while it is still sending its signal.
    deleteLater();
}

void UserDialog::accept()
{
    // When the model refuses, the dialog stays open, and the focus moves only if the model points
    // to the name.
    if (!m_model.ok()) {
        if (m_model.focus() == UserModel::Focus::Name) m_name->setFocus();
        return;
    }
    const QString name = m_model.userName();
    // Done before the callback, so that the dialog is hidden and out of the registry when the
    // opener's list takes the focus.
    finish(QDialog::Accepted);
    if (m_stored) m_stored(name);
}

// Escape arrives here too, as QDialog turns it into reject(). Unlike close(), cancel() is given no
// chance to keep the dialog open.
void UserDialog::reject()
{
    m_model.cancel();
    finish(QDialog::Rejected);
}

void UserDialog::closeEvent(QCloseEvent *event)
{
    if (m_finished) {
        event->accept();
        return;
    }
    // Closing by the title bar is not the same as Cancel: the model may refuse, or may store the
    // record. QDialog::closeEvent() is not called, since it would go through reject() and cancel.
    if (!m_model.close()) {
        if (m_model.focus() == UserModel::Focus::Name) m_name->setFocus();
        event->ignore();
        return;
    }
    event->accept();
    const QString name = m_model.userName();
    // The same steps as finish() but without done(), because Qt hides the window itself once the
    // event is accepted.
    m_finished = true;
    m_windows.remove(this);
    deleteLater();
    // The callback runs only if the record was stored; otherwise the opener's list has nothing new
    // to show.
    if (m_model.stored() && m_stored) m_stored(name);
}

} // namespace kor
