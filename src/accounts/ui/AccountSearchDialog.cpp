/*
 * Finds a record while the user types. eventFilter takes each printable key before the box sees
 * it, tries the box's text plus that key on the model, and lets the box keep the key only on a
 * match. The model owns the current row: showCurrent copies it to the grid, and the grid's
 * currentRowChanged signal carries the user's own moves back. Filter, order, start row and first
 * key have to be set before the dialog is shown, because showEvent works from them. In the
 * sub-account dialog a check box also decides whether a row counts as chosen at all.
 */
#include "accounts/ui/AccountSearchDialog.h"

#include "common/AccountType.h"
#include "widgets/GuardedConnect.h"
#include "widgets/RecordsTableModel.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace kor {

namespace {

// The minimum height leaves room for ten rows, the header and 4 pixels for the frame. With a font
// height of 15 a row is 21 high, so the rows take 210.
QTableView *makeGrid(QAbstractItemModel *model, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setMinimumHeight(grid->verticalHeader()->defaultSectionSize() * 10 +
                           grid->horizontalHeader()->sizeHint().height() + 4);
    return grid;
}

// A negative row means the model has no current row. Otherwise setCurrentIndex fires
// currentRowChanged when the row differs, and the dialogs hand that same row back to their model,
// so the two stay in step.
void selectRow(QTableView *grid, int row)
{
    if (row < 0) {
        grid->clearSelection();
        return;
    }
    const QModelIndex index = grid->model()->index(row, 0);
    grid->setCurrentIndex(index);
    grid->selectRow(row);
    grid->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

// Once shown, the window's real frame is known: still on the screen with it?
void keepShownOnScreen(QWidget *dialog)
{
    // The zero timer waits until the event loop runs again, after the show event is finished.
    // Passing the dialog as context drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, dialog,
                       guarded([dialog] { keepOnScreen(dialog, dialog->frameGeometry().topLeft()); }));
}

// Control characters up to Escape (27) are not typed text. Delete needs a test of its own because
// its text can be character 127, which is above that limit.
bool isTyped(const QKeyEvent *key)
{
    return !key->text().isEmpty() && key->text().at(0).unicode() > 27 && key->key() != Qt::Key_Backspace &&
           key->key() != Qt::Key_Delete;
}

QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    guardedConnect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    guardedConnect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    return buttons;
}

} // namespace

// --- account search -------------------------------------------------------------

GLAccountSearchDialog::GLAccountSearchDialog(Database &db, QWidget *parent) : QDialog(parent), m_model(db)
{
    setObjectName(QStringLiteral("frmGLAccountSearch"));
    setWindowTitle(QStringLiteral("Find Account"));
    // The type column is computed from the record instead of read as a field; a record without a
    // type is captioned as type 0.
    m_rows = new RecordsTableModel(m_model.rows(),
                                   {fieldColumn(QStringLiteral("Account no."), QStringLiteral("GLAccount")),
                                    fieldColumn(QStringLiteral("Name"), QStringLiteral("AccountName")),
                                    {QStringLiteral("Type"),
                                     [](const Record &r) -> QString {
                                         return accountTypeCaption(r.integer(u"AccountType").value_or(0));
                                     }}},
                                   this);
    m_number = new QLineEdit(this);
    m_number->setMaxLength(10);
    m_name = new QLineEdit(this);
    m_name->setMaxLength(50);
    m_type = new QComboBox(this);
    // The blank entry takes index 0, so the index of each later entry equals its account type
    // code, 1 to 5, and goes to setTypeFilter unchanged.
    m_type->addItem(QString());
    for (int code = 1; code <= 5; ++code)
        m_type->addItem(accountTypeCaption(code));
    m_grid = makeGrid(m_rows, this);
    m_grid->setColumnWidth(0, 80);
    m_grid->setColumnWidth(1, 250);

    auto *finds = new QHBoxLayout;
    finds->addWidget(m_number, 1);
    finds->addWidget(m_name, 3);
    finds->addWidget(m_type, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(finds);
    layout->addWidget(m_grid);
    layout->addWidget(okCancel(this));
    resize(480, sizeHint().height());

    for (QWidget *w :
         {static_cast<QWidget *>(m_number), static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_type)})
        w->installEventFilter(this);
    // activated fires only for a choice by the user, so the setCurrentIndex calls elsewhere in
    // this class do not come back through here.
    guardedConnect(m_type, &QComboBox::activated, this, [this](int index) {
        m_model.setTypeFilter(index);
        showCurrent();
    });
    // One click chooses and closes. The row is stored first because the caller reads the chosen
    // account from the model as soon as exec() returns.
    guardedConnect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        m_model.setCurrentRow(index.row());
        accept();
    });
    guardedConnect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [this](const QModelIndex &index) {
                       // An invalid index only says that the grid has no current row; ignoring it
                       // leaves the model's row as it was.
                       if (index.isValid()) m_model.setCurrentRow(index.row());
                   });
}

GLAccountSearchDialog::~GLAccountSearchDialog() = default;

// Qt hides a visible window when its flags change, so call this before the dialog is shown.
void GLAccountSearchDialog::setCaption(const QString &caption, bool toolWindow)
{
    setWindowTitle(caption);
    // Replace the window type as a whole: clearing the Tool flag bit by bit
    // would also clear the Window bit and turn the dialog into a child widget.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | (toolWindow ? Qt::Tool : Qt::Dialog));
}

void GLAccountSearchDialog::placeBelow(const QRect &globalCell)
{
    // QRect::bottomLeft() is the last pixel inside the cell, hence the extra 1: a cell at y 100
    // with height 20 gives 119, and the dialog starts at 120.
    keepOnScreen(this, globalCell.bottomLeft() + QPoint(0, 1));
}

void GLAccountSearchDialog::centreOver(const QWidget *window)
{
    // The namespace is needed because the member of the same name hides the free function.
    kor::centreOver(this, window);
}

void GLAccountSearchDialog::setBaseFilter(const QString &filter)
{
    m_model.setBaseFilter(filter);
}

void GLAccountSearchDialog::setOrder(AccountSearchOrder order)
{
    m_model.setOrder(order);
}

void GLAccountSearchDialog::SetCurrentAccountID(int accountId)
{
    m_model.SetCurrentAccountID(accountId);
}

void GLAccountSearchDialog::SetCurrentAccountNo(const QString &accountNo)
{
    m_model.SetCurrentAccountNo(accountNo);
}

// Serves one showing only; showEvent takes the key and clears it.
void GLAccountSearchDialog::setFirstKey(QChar key)
{
    m_firstKey = key;
}

int GLAccountSearchDialog::ChosenAccountID() const
{
    return m_model.ChosenAccountID();
}

QString GLAccountSearchDialog::ChosenAccountNo() const
{
    return m_model.ChosenAccountNo();
}

void GLAccountSearchDialog::showCurrent()
{
    selectRow(m_grid, m_model.currentRow());
}

// The dialog is reused, so traces of the last search (type filter, find texts) are removed at each
// showing, while the row and order set by the caller are the starting point.
void GLAccountSearchDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    keepShownOnScreen(this);
    if (m_model.typeFilter() != 0) m_model.setTypeFilter(0);
    m_type->setCurrentIndex(0);
    QLineEdit *box = m_model.order() == AccountSearchOrder::Number ? m_number : m_name;
    QLineEdit *other = box == m_number ? m_name : m_number;
    // Taken and cleared before any of the returns below, so that the key cannot turn up again at
    // the next showing.
    const QChar first = m_firstKey;
    m_firstKey = QChar();
    // A digit is most likely the start of a number, whatever the order.
    if (first.isDigit() && box != m_number) std::swap(box, other);
    box->setFocus();
    m_number->clear();
    m_name->clear();
    showCurrent();
    // Without a usable first key the list stays on the row the caller asked for.
    if (first.isNull() || first.unicode() <= 27) return;
    // The typed character goes to the box that can take it: a letter typed
    // in the number column still finds a name.
    if (search(box, QString(first))) return;
    // The focus moves after the character is in place. The FocusIn branch of eventFilter then
    // clears only the first box, which is still empty.
    if (search(other, QString(first))) {
        other->setFocus();
        return;
    }
    // Neither box matched, so the list takes the order of the box that has the focus. A 9 typed in
    // name order, for example, ends in number order with the number box focused.
    m_model.setOrder(box == m_number ? AccountSearchOrder::Number : AccountSearchOrder::Name);
    showCurrent();
    QApplication::beep();
}

// With "12" in the number box and "3" typed, "123" is searched. If nothing matches, the box keeps
// "12" and the caller gets false. The new character goes at the end, wherever the cursor stands.
bool GLAccountSearchDialog::search(QLineEdit *box, const QString &typed)
{
    const QString text = box->text() + typed;
    if (!(box == m_number ? m_model.searchNumber(text) : m_model.searchName(text))) return false;
    box->setText(text);
    showCurrent();
    return true;
}

bool GLAccountSearchDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Entering one find field empties the others, so the text on view belongs to the search in
    // progress. False is returned so that the widget still handles its focus.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_number)
            m_name->clear();
        else if (watched == m_name)
            m_number->clear();
        else if (watched == m_type) {
            m_number->clear();
            m_name->clear();
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_type) {
        if (key->key() == Qt::Key_Delete) {
            // Setting the index from code does not emit activated, so the filter has to be removed
            // from the model separately.
            m_type->setCurrentIndex(0);
            m_model.setTypeFilter(0);
            showCurrent();
            return true;
        }
        return false;
    }
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box) return false;
    // The first arrow press both moves to the grid and steps one row from the model's current one;
    // further presses are the grid's own.
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        m_grid->setFocus();
        m_model.setCurrentRow(m_model.currentRow() + (key->key() == Qt::Key_Up ? -1 : 1));
        showCurrent();
        return true;
    }
    // Keys such as Backspace and Tab go on to the box, which edits its text without a new search.
    if (!isTyped(key)) return false;
    if (!search(box, key->text())) QApplication::beep();
    // Consumed with or without a match; otherwise the box would insert the character itself, a
    // second time after a match.
    return true;
}

// --- sub-account search -----------------------------------------------------------

GLAccountSubSearchDialog::GLAccountSubSearchDialog(Database &db, QWidget *parent)
    : QDialog(parent), m_model(db)
{
    setObjectName(QStringLiteral("frmGLAccountSubSearch"));
    setWindowFlag(Qt::Tool, true);
    setWindowTitle(m_model.caption());
    m_rows = new RecordsTableModel(m_model.rows(),
                                   {fieldColumn(QStringLiteral("Account no."), QStringLiteral("SubAccount")),
                                    fieldColumn(QStringLiteral("Name"), QStringLiteral("SubAccountName"))},
                                   this);
    m_code = new QLineEdit(this);
    m_code->setMaxLength(5);
    m_name = new QLineEdit(this);
    m_name->setMaxLength(12);
    m_used = new QCheckBox(this);
    m_used->setToolTip(QStringLiteral("Checked = subaccount used. Unchecked = no subaccount."));
    m_grid = makeGrid(m_rows, this);

    auto *finds = new QHBoxLayout;
    finds->addWidget(m_used);
    finds->addWidget(m_code, 1);
    finds->addWidget(m_name, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(finds);
    layout->addWidget(m_grid);
    layout->addWidget(okCancel(this));
    resize(300, sizeHint().height());

    m_code->installEventFilter(this);
    m_name->installEventFilter(this);
    // The grid is watched as well, because giving it the focus counts as wanting a sub-account.
    m_grid->installEventFilter(this);
    // Unlike a click signal, toggled also fires when code changes the box, so the places that must
    // not run this handler block the signal first.
    guardedConnect(m_used, &QCheckBox::toggled, this, [this](bool used) {
        m_model.setUsed(used);
        if (!used) {
            m_code->clear();
            m_name->clear();
        }
        showCurrent();
    });
    guardedConnect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // The row goes to the model before the box is checked: the toggled handler calls
        // showCurrent, which would otherwise jump back to the previous row.
        m_model.setCurrentRow(index.row());
        m_used->setChecked(true);
        accept();
    });
    guardedConnect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [this](const QModelIndex &index) {
                       // While the box is unchecked, a move in the grid is not a choice and does
                       // not reach the model.
                       if (index.isValid() && m_used->isChecked()) m_model.setCurrentRow(index.row());
                   });
}

GLAccountSubSearchDialog::~GLAccountSubSearchDialog() = default;

void GLAccountSubSearchDialog::setLevel(int level)
{
    m_model.setLevel(level);
    setWindowTitle(m_model.caption());
}

void GLAccountSubSearchDialog::placeBelow(const QRect &globalCell)
{
    keepOnScreen(this, globalCell.bottomLeft() + QPoint(0, 1));
}

void GLAccountSubSearchDialog::SetCurrentSubAccount(std::optional<int> subAccountId)
{
    m_model.SetCurrentSubAccount(subAccountId);
    // The model already knows whether a sub-account is used. The toggled handler would only tell
    // it again and redraw the selection, which showEvent does anyway.
    const QSignalBlocker quiet(m_used);
    m_used->setChecked(m_model.used());
}

void GLAccountSubSearchDialog::setFirstKey(QChar key)
{
    m_firstKey = key;
}

std::optional<int> GLAccountSubSearchDialog::ChosenSubAccount() const
{
    return m_model.ChosenSubAccount();
}

// With the box unchecked no row is highlighted, so the grid does not suggest a choice that OK
// would not return.
void GLAccountSubSearchDialog::showCurrent()
{
    if (m_model.used())
        selectRow(m_grid, m_model.currentRow());
    else
        m_grid->clearSelection();
}

void GLAccountSubSearchDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    keepShownOnScreen(this);
    m_code->setFocus();
    m_code->clear();
    m_name->clear();
    showCurrent();
    if (!m_firstKey.isNull() && m_firstKey.unicode() > 27) {
        // The first key is replayed as a key press on the code box, so it gets the same search,
        // check mark and beep as a typed one. Key code 0 matches no arrow key; only the text
        // counts. The name box is not tried here.
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(m_firstKey));
        eventFilter(m_code, &typed);
    }
    m_firstKey = QChar();
}

bool GLAccountSubSearchDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_code)
            m_name->clear();
        else if (watched == m_name)
            m_code->clear();
        else if (watched == m_grid && !m_used->isChecked())
            m_used->setChecked(true);
        return false;
    }
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (event->type() != QEvent::KeyPress || !box) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        // The focus goes first: through the FocusIn branch it checks an unchecked box, so that the
        // row set next can be shown as selected.
        m_grid->setFocus();
        m_model.setCurrentRow(m_model.currentRow() + (key->key() == Qt::Key_Up ? -1 : 1));
        showCurrent();
        return true;
    }
    if (!isTyped(key)) return false;
    const QString text = box->text() + key->text();
    const bool found = box == m_code ? m_model.searchCode(text) : m_model.searchName(text);
    if (found) {
        box->setText(text);
        // A match checks the box without running the toggled handler; the list is shown once, by
        // the call below.
        const QSignalBlocker quiet(m_used);
        m_used->setChecked(true);
        showCurrent();
    } else {
        QApplication::beep();
    }
    return true;
}

} // namespace kor
