/*
 * Shows one budget account record for editing: account, sub-accounts, year, opening balance and
 * twelve periods, each amount with a slider. The widgets hold no record of their own: choices and
 * slider moves go to BudgetAccountModel at once, typed text goes there when its box is left, and
 * showRecord() or showAmount() shows the outcome. eventFilter() drives the typed boxes through the
 * leave functions, and m_checking and m_closing keep it from checking during a check or while
 * closing. accept() settles the focused box before the model's ok().
 */
#include "ledger/ui/BudgetAccountDialog.h"

#include "widgets/HelpTopics.h"

#include "common/AmountFormatter.h"
#include "widgets/GuardedConnect.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace kor {

BudgetAccountDialog::BudgetAccountDialog(std::unique_ptr<BudgetAccountModel> model,
                                         std::function<void(int)> openAccounts, QWidget *parent)
    : QDialog(parent, Qt::Window), m_model(std::move(model))
{
    setObjectName(QStringLiteral("frmGLBudgetAccount"));
    // The dialog deletes itself once closed, so it has to be created with new, and a pointer to it
    // does not outlast the closing.
    setAttribute(Qt::WA_DeleteOnClose);

    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("edtGLAccount"));
    m_number->setMaxLength(10);
    m_number->setFixedWidth(90);
    // The number, the lists, the year and the amounts share eventFilter(), which tells them apart
    // by pointer.
    m_number->installEventFilter(this);
    m_account =
        pickList(QStringLiteral("GLAccnt"), QStringLiteral("GLAccountID"), QStringLiteral("AccountName"), {});
    auto *browse = new QPushButton(QStringLiteral("..."));
    browse->setFixedWidth(28);
    // The button is disabled when no callback is given, since calling an empty std::function would
    // throw. With no account chosen the callback receives 0.
    browse->setEnabled(bool(openAccounts));
    guardedConnect(browse, &QPushButton::clicked, this,
                   [this, openAccounts] { openAccounts(m_model->glAccountId().value_or(0)); });
    auto *accountRow = new QHBoxLayout;
    accountRow->addWidget(m_number);
    accountRow->addWidget(m_account, 1);
    accountRow->addWidget(browse);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Account:"), accountRow);
    auto *subRow = new QHBoxLayout;
    for (int level = 1; level <= 3; ++level) {
        QComboBox *list = pickList(QStringLiteral("GLAcSub%1").arg(level), QStringLiteral("SubAccountID"),
                                   QStringLiteral("SubAccountName"), QStringLiteral("SubAccount"));
        list->view()->setMinimumWidth(115);
        m_subs[size_t(level - 1)] = list;
        subRow->addWidget(list);
        // activated is sent for the user's choice and not for setCurrentIndex(), so showRecord()
        // does not come back here. Null item data, as on the blank first entry, clears the
        // sub-account.
        guardedConnect(list, &QComboBox::activated, this, [this, level, list](int i) {
            m_model->setSubAccount(level, list->itemData(i).isNull()
                                              ? std::nullopt
                                              : std::optional<int>(list->itemData(i).toInt()));
            showRecord();
        });
    }
    form->addRow(QString(), subRow);
    m_year = new QLineEdit;
    m_year->setObjectName(QStringLiteral("edtGLYear"));
    m_year->setFixedWidth(50);
    m_year->installEventFilter(this);
    form->addRow(QStringLiteral("Year:"), m_year);
    // The whole record is shown again, because a new account can change the number, the
    // sub-accounts and the amounts.
    guardedConnect(m_account, &QComboBox::activated, this, [this](int i) {
        m_model->setAccount(m_account->itemData(i).isNull()
                                ? std::nullopt
                                : std::optional<int>(m_account->itemData(i).toInt()));
        showRecord();
    });

    auto *amounts = new QGroupBox(QStringLiteral("Amounts"));
    auto *grid = new QGridLayout(amounts);
    // Index 0 is the opening balance and 1 to 12 are the periods. The model, m_amounts, m_sliders
    // and the grid rows all use this numbering.
    for (int i = 0; i < 13; ++i) {
        auto *box = new QLineEdit;
        box->setObjectName(i == 0 ? QStringLiteral("edtOpeningBal") : QStringLiteral("edtAmount%1").arg(i));
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(110);
        box->installEventFilter(this);
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, SliderMaximum);
        slider->setTickPosition(QSlider::NoTicks);
        slider->setFocusPolicy(Qt::NoFocus); // skipped by Tab
        slider->setMinimumWidth(200);
        // sliderMoved comes from dragging, not from setValue(), so a position set by showAmount()
        // is not sent back to the model as a move.
        guardedConnect(slider, &QSlider::sliderMoved, this, [this, i](int position) {
            m_model->moveSlider(i, position);
            showAmount(i);
            setWindowTitle(m_model->caption());
        });
        grid->addWidget(
            new QLabel(i == 0 ? QStringLiteral("Opening Bal:") : QStringLiteral("Period %1:").arg(i)), i, 0);
        grid->addWidget(box, i, 1);
        grid->addWidget(slider, i, 2);
        m_amounts[size_t(i)] = box;
        m_sliders[size_t(i)] = slider;
    }

    auto *ok = new QPushButton(QStringLiteral("&OK"));
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"));
    auto *help = new QPushButton(QStringLiteral("&Help"));
    ok->setDefault(true);
    guardedConnect(ok, &QPushButton::clicked, this, &BudgetAccountDialog::accept);
    guardedConnect(cancel, &QPushButton::clicked, this, &BudgetAccountDialog::reject);
    guardedConnect(help, &QPushButton::clicked, this, [] { openHelpTopic(330); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {ok, cancel, help})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(amounts);
    layout->addLayout(buttons);

    // setTabOrder() needs both widgets in one window, and these get their common parent when the
    // layouts are installed above, so the order is set after that.
    setTabOrder(m_number, m_account);
    setTabOrder(m_account, m_subs[0]);
    setTabOrder(m_subs[0], m_subs[1]);
    setTabOrder(m_subs[1], m_subs[2]);
    setTabOrder(m_subs[2], m_year);
    setTabOrder(m_year, m_amounts[0]);
    // Twelve links chain the 13 boxes, the last one joining box 11 to box 12.
    for (int i = 0; i < 12; ++i)
        setTabOrder(m_amounts[size_t(i)], m_amounts[size_t(i + 1)]);
    showRecord();
    m_number->setFocus();
    m_firstSize = sizeHint();
}

QComboBox *BudgetAccountDialog::pickList(const QString &table, const QString &idField,
                                         const QString &nameField, const QString &codeField)
{
    auto *list = new QComboBox;
    // Entry 0 is the empty choice. Its null data means no selection to the handlers, and
    // showRecord() relies on its being first.
    list->addItem(QString(), QVariant());
    for (const Record &r : m_model->database().select({.table = table,
                           .index = table == QLatin1String("GLAccnt") ? QStringLiteral("AccountName1")
                                                                      : QStringLiteral("SubAccountName1")})) {
        QString text = r.text(nameField);
        // The code follows the name after two spaces; the account list passes no code field and
        // shows names alone.
        if (!codeField.isEmpty()) text += QStringLiteral("  ") + r.text(codeField);
        list->addItem(text, r.value(idField));
    }
    list->installEventFilter(this);
    return list;
}

void BudgetAccountDialog::showRecord()
{
    setWindowTitle(m_model->caption());
    m_number->setText(m_model->accountNumber());
    const auto select = [](QComboBox *list, std::optional<int> id) {
        const QSignalBlocker block(list);
        // findData() gives -1 for an id that is not in the list. Raising that to 0 shows the blank
        // entry, where -1 would leave the box with no current entry.
        list->setCurrentIndex(id ? std::max(0, list->findData(*id)) : 0);
    };
    select(m_account, m_model->glAccountId());
    for (int level = 1; level <= 3; ++level)
        select(m_subs[size_t(level - 1)], m_model->subAccountId(level));
    // A year box with the focus keeps its text, so showing the record does not overwrite what is
    // being typed.
    if (!m_year->hasFocus()) m_year->setText(m_model->year() ? QString::number(*m_model->year()) : QString());
    for (int i = 0; i < 13; ++i)
        showAmount(i);
}

void BudgetAccountDialog::showAmount(int index)
{
    static const AmountFormatter format;
    QLineEdit *box = m_amounts[size_t(index)];
    const auto amount = m_model->amount(index);
    // As with the year, a focused box is left alone. Otherwise the amount is shown in its display
    // form, and an empty one as blank.
    if (!box->hasFocus()) box->setText(amount ? format.cr(*amount) : QString());
    QSlider *slider = m_sliders[size_t(index)];
    // A slider held by the mouse is not moved: dragging calls this function, and setting the
    // position then would pull the handle about under the pointer.
    if (!slider->isSliderDown()) {
        const QSignalBlocker block(slider);
        slider->setValue(m_model->sliderPosition(index));
    }
}

// Goes to the box the model names after its ok() or close() has refused. None leaves the focus
// where it is.
void BudgetAccountDialog::focusRefused()
{
    switch (m_model->focus()) {
    case BudgetAccountModel::Box::AccountNumber:
        m_number->setFocus();
        break;
    case BudgetAccountModel::Box::SubAccount1:
        m_subs[0]->setFocus();
        break;
    case BudgetAccountModel::Box::SubAccount2:
        m_subs[1]->setFocus();
        break;
    case BudgetAccountModel::Box::SubAccount3:
        m_subs[2]->setFocus();
        break;
    case BudgetAccountModel::Box::Year:
        m_year->setFocus();
        break;
    case BudgetAccountModel::Box::Amount:
        m_amounts[size_t(m_model->focusAmount())]->setFocus();
        break;
    case BudgetAccountModel::Box::None:
        break;
    }
}

bool BudgetAccountDialog::leaveNumber()
{
    // While m_checking is set, eventFilter() ignores FocusOut, so a focus change made during the
    // check, such as the setFocus() below, does not start another one. The rollback restores the
    // flag on both returns.
    const QScopedValueRollback checking(m_checking, true);
    if (!m_model->leaveAccountNumber(m_number->text().trimmed())) {
        m_number->setFocus();
        return false;
    }
    showRecord();
    return true;
}

bool BudgetAccountDialog::leaveYear()
{
    const QScopedValueRollback checking(m_checking, true);
    if (!m_model->typeYear(m_year->text())) {
        m_year->setFocus();
        return false;
    }
    // Written directly, because showRecord() would skip the year while the box still has the
    // focus, as it does when accept() leads here.
    m_year->setText(m_model->year() ? QString::number(*m_model->year()) : QString());
    setWindowTitle(m_model->caption());
    return true;
}

bool BudgetAccountDialog::leaveAmount(int index)
{
    const QScopedValueRollback checking(m_checking, true);
    QLineEdit *box = m_amounts[size_t(index)];
    if (!m_model->typeAmount(index, box->text())) {
        // Queued, so the box takes the focus back after the present focus change has finished.
        // With the box as context, the call is dropped if the box is destroyed first.
        QMetaObject::invokeMethod(
            box, [box] { box->setFocus(); }, Qt::QueuedConnection);
        return false;
    }
    // After a real change of focus this turns the editing text into the display form; when
    // accept() leads here the box still has the focus and keeps its text.
    showAmount(index);
    return true;
}

// The lists need no check, as their choices have already reached the model, so a focus outside the
// typed boxes gives true.
bool BudgetAccountDialog::leaveFocusedBox()
{
    if (m_number->hasFocus()) return leaveNumber();
    if (m_year->hasFocus()) return leaveYear();
    for (int i = 0; i < 13; ++i)
        if (m_amounts[size_t(i)]->hasFocus()) return leaveAmount(i);
    return true;
}

bool BudgetAccountDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the year or an amount swaps the displayed text for the form meant for editing; the
    // leave functions turn it back.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_year) m_year->setText(m_model->yearEditText());
        for (int i = 0; i < 13; ++i)
            if (watched == m_amounts[size_t(i)]) {
                static const AmountFormatter format;
                const auto amount = m_model->amount(i);
                m_amounts[size_t(i)]->setText(amount ? format.edit(*amount) : QString());
            }
    }
    if (event->type() == QEvent::FocusOut && !m_closing && !m_checking) {
        // By the time FocusOut arrives, focusWidget() is already the widget gaining the focus, or
        // null when the application has none. Null counts as an ordinary leave.
        QWidget *next = QApplication::focusWidget();
        // Moving to Cancel skips the check, so a text that would be refused can still be
        // abandoned. The button is known by its caption, which has to match the one set in the
        // constructor.
        const bool toCancel = next && qobject_cast<QPushButton *>(next) &&
                              static_cast<QPushButton *>(next)->text() == QLatin1String("&Cancel");
        if (!toCancel) {
            // The results can be ignored here, as a refused leave puts the focus back by itself.
            if (watched == m_number) leaveNumber();
            if (watched == m_year) leaveYear();
            for (int i = 0; i < 13; ++i)
                if (watched == m_amounts[size_t(i)]) leaveAmount(i);
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Escape in the number box restores the model's number and is consumed; otherwise it would
        // reach QDialog and cancel the whole dialog.
        if (watched == m_number && key->key() == Qt::Key_Escape) {
            m_number->setText(m_model->accountNumber());
            return true;
        }
        // Delete clears a list's choice. In the text boxes it falls through and deletes characters
        // as usual.
        if (key->key() == Qt::Key_Delete) {
            if (watched == m_account) {
                m_model->setAccount(std::nullopt);
                showRecord();
                return true;
            }
            for (int level = 1; level <= 3; ++level)
                if (watched == m_subs[size_t(level - 1)]) {
                    m_model->setSubAccount(level, std::nullopt);
                    showRecord();
                    return true;
                }
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter after a typed number skips the lists and goes to the year. The focus change
            // runs leaveNumber(), which takes the focus back if the number is refused.
            if (watched == m_number && !m_number->text().isEmpty()) {
                m_year->setFocus();
                return true;
            }
            // Enter moves on to the next box. Consuming it keeps the default OK button from being
            // pressed.
            if (qobject_cast<QLineEdit *>(watched) || qobject_cast<QComboBox *>(watched)) {
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void BudgetAccountDialog::accept()
{
    // The box being edited gives up its text first, as leaving it would (a
    // click on OK leaves it; Alt+O and Enter do not): a refused text keeps
    // the dialog open with nothing stored.
    if (!leaveFocusedBox()) return;
    if (!m_model->ok()) {
        focusRefused();
        return;
    }
    // Set before closing, so that a FocusOut or closeEvent() set off by it makes no further check
    // on the model.
    m_closing = true;
    QDialog::accept();
}

void BudgetAccountDialog::reject()
{
    // Set before the model cancels, so text left in a box is not checked on the way out.
    m_closing = true;
    m_model->cancel();
    QDialog::reject();
}

void BudgetAccountDialog::closeEvent(QCloseEvent *event)
{
    // A close that comes through accept() or reject() has been settled already and passes.
    // Otherwise the model decides, and on refusal the window stays open with the focus on the box
    // concerned.
    if (m_closing || m_model->close()) {
        m_closing = true;
        event->accept();
        return;
    }
    focusRefused();
    event->ignore();
}

} // namespace kor
