/*
 * Edits one account or sub-account through a model that holds the record and decides what is
 * accepted. A user's edit runs from the widget's signal through change() to the model, and
 * showRecord() then writes the model's record back, so the widgets follow the model even when it
 * refuses. m_showing keeps that writing from counting as a new edit. OK and Cancel settle matters
 * with the model and set m_closing before they close the window; any other way of closing makes
 * closeEvent() ask the model first.
 */
#include "accounts/ui/AccountDialog.h"

#include "widgets/HelpTopics.h"

#include "common/AccountType.h"
#include "widgets/GuardedConnect.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kor {

namespace {

// The boxes and check and radio buttons; the buttons keep Enter, and the
// notes (a QPlainTextEdit) take it as a line break.
bool movesOnWithEnter(QObject *w)
{
    // A QPushButton is also a QAbstractButton, so it has to be ruled out; otherwise Enter on
    // Cancel would move the focus instead of pressing it.
    return qobject_cast<QLineEdit *>(w) ||
           (qobject_cast<QAbstractButton *>(w) && !qobject_cast<QPushButton *>(w));
}

} // namespace

AccountDialog::AccountDialog(Database &db, Prompts &prompts, WindowRegistry &windows, ChartLevel level,
                             std::optional<int> id, QWidget *parent)
    : RegisteredWindow(parent), m_model(db, prompts, level, id), m_windows(windows)
{
    // The dialog deletes itself once a close is accepted, so it must be created with new and not
    // used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setObjectName(level.isMain() ? QStringLiteral("frmGLAccount") : QStringLiteral("frmGLAccountSub"));
    const bool main = level.isMain();
    auto *general = new QWidget;
    auto *form = new QFormLayout(general);
    auto *number = new QLineEdit;
    number->setMaxLength(main ? 10 : 5);
    m_suspended = new QCheckBox(QStringLiteral("Suspended"));
    m_suspended->setToolTip(QStringLiteral("Check here to prevent further transactions from being entered"));
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(number);
    numberRow->addWidget(m_suspended);
    form->addRow(main ? QStringLiteral("Account no.") : QStringLiteral("Subaccount no.:"), numberRow);
    auto *name = new QLineEdit;
    name->setMaxLength(main ? 50 : 12);
    form->addRow(QStringLiteral("Name:"), name);
    // Keyed by record field name, so that showRecord() can fill the boxes and accept() can find
    // the one the model names in focusField().
    m_boxes[level.codeField()] = number;
    m_boxes[level.nameField()] = name;
    // textEdited reports typing only, not setText(), so refilling the box does not come back here.
    // The level is captured by value because the constructor's parameter is gone by the time the
    // user types.
    guardedConnect(number, &QLineEdit::textEdited, this,
                   [this, level](const QString &t) { change(level.codeField(), t); });
    guardedConnect(name, &QLineEdit::textEdited, this,
                   [this, level](const QString &t) { change(level.nameField(), t); });
    guardedConnect(m_suspended, &QCheckBox::clicked, this,
                   [this](bool on) { change(QStringLiteral("Suspended"), on); });

    m_pages = new QTabWidget;
    m_pages->addTab(general, QStringLiteral("General"));
    if (main) {
        auto *typeBox = new QGroupBox(QStringLiteral("Type"));
        auto *typeLayout = new QVBoxLayout(typeBox);
        auto *group = new QButtonGroup(this);
        // The account type code doubles as the button's ID, and pushing in order puts code n at
        // m_types[n - 1], which showRecord() relies on.
        for (int code = 1; code <= 5; ++code) {
            auto *b = new QRadioButton(accountTypeCaption(code));
            group->addButton(b, code);
            typeLayout->addWidget(b);
            m_types.push_back(b);
        }
        guardedConnect(group, &QButtonGroup::idClicked, this,
                       [this](int code) { change(QStringLiteral("AccountType"), code); });
        form->addRow(typeBox);
        m_retained = new QCheckBox(QStringLiteral("Retained Earnings"));
        form->addRow(m_retained);
        guardedConnect(m_retained, &QCheckBox::clicked, this,
                       [this](bool on) { change(QStringLiteral("RetainedEarnings"), on); });
        m_notes = new QPlainTextEdit;
        auto *notesPage = new QWidget;
        (new QVBoxLayout(notesPage))->addWidget(m_notes);
        m_pages->addTab(notesPage, QStringLiteral("Notes"));
        // Unlike textEdited, textChanged also fires for setPlainText(), so filling the notes from
        // the record has to be told apart from typing.
        guardedConnect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_showing) change(QStringLiteral("Notes"), m_notes->toPlainText());
        });
    }
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    guardedConnect(buttons, &QDialogButtonBox::accepted, this, &AccountDialog::accept);
    guardedConnect(buttons, &QDialogButtonBox::rejected, this, &AccountDialog::reject);
    guardedConnect(buttons, &QDialogButtonBox::helpRequested, this, [] { openHelpTopic(310); });
    // For the double click handled in eventFilter(); movesOnWithEnter() is false for the button
    // row, so its keys are left alone.
    buttons->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);

    // Typing goes number, name, type, then the rarer check boxes: Suspended
    // sits beside the number but is not next in line, so text typed after
    // Enter on the number lands in the name and never ticks it.
    QWidget *last = name;
    // On a sub-account level m_types is empty and m_retained is null, so the order goes straight
    // from the name to Suspended.
    for (QWidget *next : m_types) {
        setTabOrder(last, next);
        last = next;
    }
    if (m_retained) {
        setTabOrder(last, m_retained);
        last = m_retained;
    }
    setTabOrder(last, m_suspended);
    // Enter moves on from every field except the notes.
    for (QWidget *field : findChildren<QWidget *>())
        if (movesOnWithEnter(field)) field->installEventFilter(this);
    showRecord();
    m_windows.add(this);
    // Kept so that a double click on the button row can bring back this size.
    m_openingSize = sizeHint();
    number->setFocus();
}

AccountDialog::~AccountDialog()
{
    m_windows.remove(this);
}

void AccountDialog::showRecord()
{
    m_showing = true;
    const Record &r = m_model.record();
    const ChartLevel level = m_model.level();
    // The text is set only when it differs, because setText() moves the cursor to the end and
    // clears the undo history. This runs after each keystroke, so a letter typed in the middle of
    // a name would otherwise throw the cursor to the end.
    for (auto &[field, box] : m_boxes)
        if (box->text() != r.text(field)) box->setText(r.text(field));
    m_suspended->setChecked(r.boolean(u"Suspended"));
    if (level.isMain()) {
        // An unset type becomes 0, which matches none of the codes 1 to 5. Type 3 checks
        // m_types[2].
        const int type = r.integer(u"AccountType").value_or(0);
        for (int code = 1; code <= 5; ++code)
            m_types[size_t(code - 1)]->setChecked(code == type);
        m_retained->setChecked(r.boolean(u"RetainedEarnings"));
        // Asked again after each change, since an edit to another field may alter the answer.
        m_retained->setEnabled(m_model.retainedEarningsEnabled());
        if (m_notes->toPlainText() != r.text(u"Notes")) m_notes->setPlainText(r.text(u"Notes"));
    }
    setWindowTitle(m_model.caption());
    m_showing = false;
}

void AccountDialog::change(const QString &field, const QVariant &value)
{
    if (m_showing) return;
    m_model.setField(field, value);
    showRecord(); // a refused change shows the record again
}

void AccountDialog::accept()
{
    if (m_model.ok()) {
        // Must be set before close(), which runs closeEvent() at once and would otherwise ask the
        // model again about a record it has just dealt with.
        m_closing = true;
        close();
        return;
    }
    showRecord();
    // The model may name a field that has no box here; the focus then stays where it is.
    if (auto it = m_boxes.find(m_model.focusField()); it != m_boxes.end()) {
        // Both boxes are on the General page, which must be in front before one of them can take
        // the focus, for instance when OK was pressed from Notes.
        m_pages->setCurrentIndex(0);
        it->second->setFocus();
    }
}

void AccountDialog::reject()
{
    m_model.cancel();
    m_closing = true;
    close();
}

void AccountDialog::closeEvent(QCloseEvent *event)
{
    // Reached with m_closing unset when neither OK nor Cancel started the close. If the model
    // declines, ignoring the event keeps the window open, and the record is shown again in case
    // the model changed it.
    if (!m_closing && !m_model.requestClose()) {
        event->ignore();
        showRecord();
        return;
    }
    m_closing = true;
    // Not QDialog::closeEvent: it would call reject() again, which cannot
    // close a window that is already closing, and the dialog would stay.
    event->accept();
}

bool AccountDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Covers both the main Enter key and the one on the number pad. Returning true uses up the
        // key press, so it does not go on to the dialog and press its default button.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && movesOnWithEnter(watched)) {
            focusNextChild();
            return true;
        }
    }
    // watched is the row itself, so only a double click on the space around the buttons counts.
    if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QDialogButtonBox *>(watched)) {
        resize(m_openingSize);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kor
