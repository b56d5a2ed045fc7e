/*
 * Builds the two filter dialogs and passes every user action on to a filter model that holds the
 * actual settings. run() calls prepare(), which tells the model it is being shown and fills the
 * controls, then waits for the user; it returns the filter stored by the OK handler, or cancels
 * the model and returns nothing. refresh() goes the other way, from model to controls, and blocks
 * the drop-downs' signals where a filling could be taken for a choice. The drop-downs count from 0
 * and the type codes from 1, so the conversions add or subtract one.
 */
#include "ledger/ui/LedgerFilterDialogs.h"

#include "common/AccountType.h"
#include "ledger/ui/AllBoxEdit.h"
#include "session/ProgramTexts.h"
#include "widgets/GuardedConnect.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace kor {

namespace {

// A drop-down with no choice at start; Delete clears it.
QComboBox *dropDown(const QStringList &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    // Adding items to an empty box selects the first one, so the choice has to be cleared after
    // the filling.
    box->setCurrentIndex(-1);
    return box;
}

QDialogButtonBox *filterButtons(QDialog *dialog, const std::function<void()> &ok,
                                const std::function<void()> &reset)
{
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    okButton->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton *resetButton = buttons->addButton(QStringLiteral("&Reset"), QDialogButtonBox::ResetRole);
    // The click is connected instead of the box's accepted signal, and the dialog closes only if
    // the handler calls accept(). That lets OK refuse and stay open.
    guardedConnect(okButton, &QPushButton::clicked, dialog, ok);
    guardedConnect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    guardedConnect(resetButton, &QPushButton::clicked, dialog, reset);
    return buttons;
}

// The first entry, index 0, is type 1; index -1, nothing chosen, gives no type.
std::optional<int> typeOf(const QComboBox *box)
{
    return box->currentIndex() < 0 ? std::nullopt : std::optional<int>(box->currentIndex() + 1);
}

QStringList typeCaptions()
{
    QStringList out;
    // The captions must stay in code order without gaps, because typeOf() and both refresh()
    // methods work out the code from the position.
    for (int code = 1; code <= 5; ++code)
        out << accountTypeCaption(code);
    return out;
}

// Whether the focus leaves for another control of the dialog. It also goes
// when a message box opens over the dialog or the dialog closes (Esc): the
// number was not left then, and checking it would report it once more.
bool movesWithinTheDialog(const QEvent *focusOut)
{
    // The cast is unchecked, so callers must first make sure the event is a FocusOut.
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(focusOut)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

GLTotalsFilterDialog::GLTotalsFilterDialog(GLTotalsFilterModel &model, Prompts &prompts, QWidget *parent)
    : QDialog(parent), m_model(model), m_prompts(prompts)
{
    setWindowTitle(QStringLiteral("GL Totals Filter"));
    auto *form = new QFormLayout(this);
    m_type = dropDown(typeCaptions(), this);
    m_type->installEventFilter(this);
    // This signal also fires when code changes the index. refresh() therefore blocks it, while the
    // Delete key relies on it to clear the type in the model.
    guardedConnect(m_type, &QComboBox::currentIndexChanged, this,
                   [this] { m_model.setType(typeOf(m_type)); });
    m_year = new AllBoxEdit(
        m_model.year(), [this](bool all) { m_model.setAllYears(all); },
        [this](int step) { m_model.yearArrow(step); }, this);
    form->addRow(QStringLiteral("Type:"), m_type);
    form->addRow(QStringLiteral("Year:"), m_year);
    form->addRow(filterButtons(
        this,
        [this] {
            // Enter presses the default button without moving the focus, so the year box is told
            // to finish its entry before ok() looks at the model.
            m_year->leaveIfFocused();
            const GLTotalsFilterModel::Result result = m_model.ok();
            // Without a filter the error is shown and the dialog stays open for a correction.
            if (!result.filter) {
                m_prompts.error(programTitle(), result.error);
                return;
            }
            m_result = result.filter;
            accept();
        },
        [this] {
            m_model.reset();
            refresh();
        }));
}

void GLTotalsFilterDialog::refresh()
{
    const QSignalBlocker block(m_type);
    // Type 3 selects index 2, and no type selects -1.
    m_type->setCurrentIndex(m_model.type() ? *m_model.type() - 1 : -1);
    m_year->refresh();
}

bool GLTotalsFilterDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_type && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        m_type->setCurrentIndex(-1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void GLTotalsFilterDialog::prepare()
{
    // Drops the result of an earlier run, as the dialog is used again.
    m_result.reset();
    m_model.shown();
    refresh();
}

std::optional<GLTotalsFilter> GLTotalsFilterDialog::run()
{
    prepare();
    // Esc and closing the dialog end here as well as Cancel, and the model is told to drop the
    // changes made meanwhile.
    if (exec() != QDialog::Accepted) {
        m_model.cancel();
        return std::nullopt;
    }
    return m_result;
}

GLHistoryFilterDialog::GLHistoryFilterDialog(GLHistoryFilterModel &model, QWidget *parent)
    : QDialog(parent), m_model(model)
{
    setWindowTitle(QStringLiteral("GL History Filter"));
    auto *form = new QFormLayout(this);
    auto *accountRow = new QHBoxLayout;
    m_accountNo = new QLineEdit(this);
    m_accountNo->setMaximumWidth(90);
    m_name = new QComboBox(this);
    m_name->setMinimumWidth(220);
    accountRow->addWidget(m_accountNo);
    accountRow->addWidget(m_name);
    m_type = dropDown(typeCaptions(), this);
    QStringList sources = historySourceTexts();
    m_source = dropDown(sources, this);
    for (QWidget *w : std::initializer_list<QWidget *>{m_name, m_type, m_source})
        w->installEventFilter(this);
    m_accountNo->installEventFilter(this);
    m_year = new AllBoxEdit(
        m_model.year(), [this](bool all) { m_model.setAllYears(all); },
        [this](int step) { m_model.yearArrow(step); }, this);
    m_period = new AllBoxEdit(
        m_model.period(), [this](bool all) { m_model.setAllPeriods(all); },
        [this](int step) { m_model.periodArrow(step); }, this);
    form->addRow(QStringLiteral("Account:"), accountRow);
    form->addRow(QStringLiteral("Type:"), m_type);
    form->addRow(QStringLiteral("Source:"), m_source);
    form->addRow(QStringLiteral("Year:"), m_year);
    form->addRow(QStringLiteral("Period:"), m_period);
    form->addRow(filterButtons(
        this,
        [this] {
            // Both boxes finish their entries before ok() reads the model. If it gives no filter,
            // the dialog stays open and refresh() shows the state the model is in.
            m_year->leaveIfFocused();
            m_period->leaveIfFocused();
            m_result = m_model.ok();
            if (m_result)
                accept();
            else
                refresh();
        },
        [this] {
            m_model.reset();
            refresh();
        }));

    // textEdited reports typing only, so the setText() in refresh() does not start another lookup.
    // A number that matches no account blanks the name.
    guardedConnect(m_accountNo, &QLineEdit::textEdited, this, [this](const QString &text) {
        const std::optional<HistoryAccountChoice> found = m_model.accountNoTyped(text);
        showAccountName(found ? std::optional<int>(found->id) : std::nullopt);
    });
    guardedConnect(m_name, &QComboBox::activated, this, [this](int index) {
        // The index is good for m_accounts because prepare() fills the box from that list in the
        // same order.
        m_model.chooseAccount(m_accounts[size_t(index)]);
        refresh();
    });
    guardedConnect(m_type, &QComboBox::activated, this, [this] {
        m_model.chooseType(typeOf(m_type));
        refresh();
    });
    guardedConnect(m_source, &QComboBox::activated, this,
                   [this](int index) { m_model.chooseSource(HistorySource(index + 1)); });
}

void GLHistoryFilterDialog::showAccountName(std::optional<int> id)
{
    const QSignalBlocker block(m_name);
    m_name->setCurrentIndex(-1);
    // An id missing from the list leaves the box without a choice, as does no id at all.
    for (size_t i = 0; id && i < m_accounts.size(); ++i)
        if (m_accounts[i].id == *id) m_name->setCurrentIndex(int(i));
}

void GLHistoryFilterDialog::refresh()
{
    m_accountNo->setText(m_model.accountNo());
    showAccountName(m_model.accountId());
    const QSignalBlocker blockType(m_type), blockSource(m_source);
    m_type->setCurrentIndex(m_model.type() ? *m_model.type() - 1 : -1);
    m_source->setCurrentIndex(int(m_model.source()) - 1);
    m_year->refresh();
    m_period->refresh();
}

bool GLHistoryFilterDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Delete clears whichever drop-down has the key. In the account number it matches none of the
    // three and goes on as an ordinary editing key.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (watched == m_name) m_model.chooseAccount(std::nullopt);
        if (watched == m_type) m_model.chooseType(std::nullopt);
        if (watched == m_source) m_model.chooseSource(HistorySource::None);
        if (watched == m_name || watched == m_type || watched == m_source) {
            refresh();
            return true;
        }
    }
    if (watched == m_accountNo && event->type() == QEvent::FocusOut && movesWithinTheDialog(event)) {
        // Towards Cancel or Reset the number is left alone.
        QWidget *next = QApplication::focusWidget();
        auto *button = qobject_cast<QPushButton *>(next);
        // The buttons are recognised by their captions, so these texts must match those in
        // filterButtons(), including the & in Reset.
        const bool leavingForButton = button && (button->text() == QLatin1String("Cancel") ||
                                                 button->text() == QLatin1String("&Reset"));
        // The order of the test matters: on the way to Cancel or Reset, leaveAccountNo() is not
        // called at all. If it refuses the number, the focus returns with the text selected for
        // retyping.
        if (!leavingForButton && !m_model.leaveAccountNo()) {
            m_accountNo->setFocus();
            m_accountNo->selectAll();
        }
        showAccountName(m_model.accountId());
    }
    return QDialog::eventFilter(watched, event);
}

void GLHistoryFilterDialog::prepare()
{
    // Read again for each run; the box is then filled in the same order so that positions match
    // the list.
    m_accounts = m_model.accounts();
    {
        const QSignalBlocker block(m_name);
        m_name->clear();
        for (const HistoryAccountChoice &a : m_accounts)
            m_name->addItem(a.name);
    }
    m_result.reset();
    // Called before refresh(), so the controls show the model as it stands after shown().
    m_model.shown();
    refresh();
    m_accountNo->setFocus();
    m_accountNo->selectAll();
}

std::optional<GLHistoryFilter> GLHistoryFilterDialog::run()
{
    prepare();
    if (exec() != QDialog::Accepted) {
        m_model.cancel();
        return std::nullopt;
    }
    return m_result;
}

} // namespace kor
