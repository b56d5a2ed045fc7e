/*
 * Shows one journal voucher as a header of entry fields above a grid of lines, and hands what the
 * user types to a JVWindowModel that takes or refuses it. The model answers through callbacks: one
 * redraws header and grid, one moves the focus, one runs the account searches. Keys, clicks and
 * focus changes pass through eventFilter(), which turns them into commits, cursor moves or
 * searches. Two flags hold this together: m_refreshing keeps cursor moves made by the code from
 * storing a line, and m_closing stops commits and close questions once the window is going.
 */
#include "journal/ui/JVWindow.h"

#include "widgets/HelpTopics.h"

#include "accounts/ui/AccountSearchDialog.h"
#include "common/Dates.h"
#include "common/Money.h"
#include "journal/ui/CalendarDialog.h"
#include "journal/ui/JVCellDelegate.h"
#include "session/ProgramTexts.h"
#include "widgets/FirstSize.h"
#include "widgets/GuardedConnect.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace kor {

namespace {

// A key that would type into or erase from a field.
bool changesText(const QKeyEvent *key)
{
    // Ctrl chords do not count, so Ctrl+C still copies from a JV that cannot be changed without
    // raising the refusal.
    if (key->modifiers() & Qt::ControlModifier) return false;
    // These two are tested by key code because the text they carry, if there is one, is a control
    // character that the printable test below would miss.
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) return true;
    return !key->text().isEmpty() && key->text().front().isPrint();
}

} // namespace

// The grid's view of the model's lines; only the Amount column is typed in,
// the account columns are set through the searches.
class JVLinesTable : public QAbstractTableModel
{
public:
    JVLinesTable(JVWindowModel &model, QObject *parent) : QAbstractTableModel(parent), m_model(model) {}
    // The table is flat: a valid parent is a cell, and cells have no children, hence zero.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : m_model.lineCount(); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : JVColumnCount; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The row is checked against the model's live count, because the view may still ask for a
        // row it knew before a line went.
        if (!index.isValid() || index.row() >= m_model.lineCount()) return {};
        if (role == Qt::DisplayRole) return m_model.cellText(index.row(), JVColumn(index.column()));
        // The editor starts from the plain number. A line without an amount starts empty rather
        // than at zero, so the two cases stay distinct.
        if (role == Qt::EditRole) {
            const auto &amount = m_model.line(index.row()).amount;
            return amount ? Money::fromUnits(*amount).toPlainString() : QString();
        }
        if (role == Qt::TextAlignmentRole && index.column() == 0)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // A false from here or from the model tells the view that the edit was not taken.
        if (role != Qt::EditRole || index.column() != 0) return false;
        return m_model.setAmountText(index.row(), value.toString());
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Read-only removes just the editable flag. The cells stay selectable, so the cursor still
        // moves and a double-click still arrives.
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.column() == 0 && !m_model.readOnly()) f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // The titles stand in JVColumn order. A column added to that enum needs a title here,
        // since JVColumnCount is the one bound on this lookup.
        static const char *titles[] = {"Amount", "GL Account", "Sub1", "Sub2", "Sub3", "Name"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section < JVColumnCount)
            return QString::fromLatin1(titles[section]);
        return QAbstractTableModel::headerData(section, o, role);
    }
    // A reset makes the view drop its current cell and any open editor, so it is used only when
    // the number of lines has changed. With an equal count the whole range is announced as
    // changed, which keeps the cursor and also covers lines whose contents were swapped. An empty
    // table that stays empty signals nothing.
    void refresh()
    {
        if (m_rows != m_model.lineCount()) {
            beginResetModel();
            m_rows = m_model.lineCount();
            endResetModel();
        } else if (m_rows > 0) {
            Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, JVColumnCount - 1));
        }
    }

private:
    JVWindowModel &m_model;
    // The count last announced to the view, kept apart from the model's live count so that
    // refresh() can tell a changed size from changed contents.
    int m_rows = 0;
};

// The order matters: the table refers to the model, buildLayout() puts the table into the grid,
// and the callbacks come after that because refresh() and focusOn() touch widgets that
// buildLayout() creates. The lock owner id belongs to this window alone and is given back in the
// destructor.
JVWindow::JVWindow(Database &db, std::optional<Record> company, Prompts &prompts, WindowRegistry &windows,
                   LookUps &lookups, double scaleFactor, QWidget *parent)
    : RegisteredWindow(parent, Qt::Window), m_db(db), m_prompts(prompts), m_windows(windows),
      m_owner(db.locks().newOwner()), m_scaleFactor(scaleFactor)
{
    setObjectName(QStringLiteral("frmJV"));
    // Closing destroys the window, so a pointer to it must not be used after a close that was
    // accepted.
    setAttribute(Qt::WA_DeleteOnClose);
    m_model = std::make_unique<JVWindowModel>(db, std::move(company), prompts, m_owner, lookups);
    m_lines = new JVLinesTable(*m_model, this);
    buildLayout();
    m_model->onChanged = [this] { refresh(); };
    m_model->onFocus = [this](JVFocus f) { focusOn(f); };
    m_model->setAccountSearch([this](const AccountSearchRequest &r) { return runSearch(r); });
    m_windows.add(this);
}

JVWindow::~JVWindow()
{
    m_windows.remove(this);
    // The child widgets go first, while this window and its model are whole:
    // a header box losing the focus as they go signals into the window (which
    // must not commit it), and the grid asks for its rows once more.
    m_closing = true;
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
    // The table is a QObject but no widget, so the loop above leaves it. It has to outlive the
    // grid that reads it and go before the model it refers to.
    delete m_lines;
    m_model.reset();
    // Released last, when the model that worked under this owner id is gone.
    m_db.locks().releaseOwner(m_owner);
}

void JVWindow::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    auto *header = new QGridLayout;
    m_period = new QLineEdit(this);
    m_period->setMaxLength(2);
    m_period->setFixedWidth(40);
    m_year = new QLineEdit(this);
    m_year->setFixedWidth(50);
    m_date = new QLineEdit(this);
    m_date->setFixedWidth(90);
    m_date->setToolTip(QStringLiteral("+ next day, - previous day, Ctrl+Enter calendar"));
    m_calendarButton = new QPushButton(QStringLiteral("..."), this);
    m_calendarButton->setFixedWidth(30);
    // A button that takes no focus leaves it in the field being typed, so clicking it does not end
    // the editing there, and Tab or Enter from the date skips it.
    m_calendarButton->setFocusPolicy(Qt::NoFocus);
    m_number = new QLineEdit(this);
    m_number->setFixedWidth(90);
    m_autoReverse = new QCheckBox(QStringLiteral("Auto-Reverse"), this);
    m_autoReverse->setToolTip(QStringLiteral("Create reversing JV in next period"));
    m_description = new QLineEdit(this);
    m_description->setMaxLength(60);
    m_postedLabel = new QLabel(QStringLiteral("POSTED"), this);
    m_postedLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_unpost = new QPushButton(QStringLiteral("Unpost"), this);
    m_unpost->setToolTip(QStringLiteral("Unpost this JV"));
    // Their room is kept while they are hidden, so the header's fields stay
    // where they are when a JV turns out to be posted.
    for (QWidget *w : std::initializer_list<QWidget *>{m_postedLabel, m_unpost}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }

    auto *periodRow = new QHBoxLayout;
    periodRow->addWidget(m_period);
    periodRow->addWidget(new QLabel(QStringLiteral("/"), this));
    periodRow->addWidget(m_year);
    periodRow->addStretch();
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addWidget(m_calendarButton);
    dateRow->addStretch();
    header->addWidget(new QLabel(QStringLiteral("Period:"), this), 0, 0);
    header->addLayout(periodRow, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Date:"), this), 0, 2);
    header->addLayout(dateRow, 0, 3);
    header->addWidget(m_postedLabel, 0, 4, Qt::AlignRight);
    header->addWidget(m_unpost, 0, 5);
    header->addWidget(new QLabel(QStringLiteral("JV no.:"), this), 1, 0);
    header->addWidget(m_number, 1, 1);
    header->addWidget(m_autoReverse, 1, 3);
    header->addWidget(new QLabel(QStringLiteral("Description:"), this), 2, 0);
    header->addWidget(m_description, 2, 1, 1, 5);
    layout->addLayout(header);

    m_grid = new QTableView(this);
    m_grid->setModel(m_lines);
    m_cells = new JVCellDelegate(m_grid);
    // The delegate passes Enter in a cell editor to the window, which can keep the editor open on
    // a refused amount or move the cursor on.
    m_cells->onEnter = [this](QWidget *editor) { return amountEntered(editor); };
    m_cells->buttonsShown = [this] { return !m_model->readOnly(); };
    m_grid->setItemDelegate(m_cells);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double-click is left out of the triggers because it is connected to the account search
    // below. The Amount editor opens by typing, by the edit key or by clicking the cell already
    // selected.
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // A sub-account column holds a whole code (five characters) beside the
    // search button, in any font.
    const int button = m_grid->verticalHeader()->defaultSectionSize();
    // Room on both sides of the text plus 4 pixels to spare: a style with a focus margin of 2
    // gives 2 * (2 + 1) + 4 = 10.
    const int margins =
        2 * (m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1) + 4;
    const QFontMetrics metrics = m_grid->fontMetrics();
    const struct
    {
        // The width is in pixels at 96 per inch. A character count of 0 means the column has no
        // minimum taken from the font.
        int width, characters;
    } columns[] = {{110, 0}, {90, 0}, {55, 5}, {55, 5}, {55, 5}};
    // The larger of two widths wins. At a scale of 1.25 a sub-account column asks for 55 * 1.25 =
    // 68.75, rounded to 69; with a 'W' 12 pixels wide, a button of 24 and margins of 10, the code
    // needs 5 * 12 + 24 + 10 = 94, so 94 is used. Name is not set here, because it stretches.
    for (int c = 0; c < 5; ++c) {
        const int code =
            columns[c].characters > 0
                ? metrics.horizontalAdvance(QString(columns[c].characters, u'W')) + button + margins
                : 0;
        m_grid->setColumnWidth(c, std::max(int(std::lround(columns[c].width * m_scaleFactor)), code));
    }
    // This policy builds the menu from the grid's own actions. refreshHeader() switches it off
    // when the model offers no menu, but the actions' shortcuts do not depend on it.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(m_grid, 1);
    auto *newLine = new QAction(QStringLiteral("New"), m_grid);
    newLine->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    // The shortcut works while the grid itself has the focus, so the same keys in a header field
    // or an open cell editor do not touch the lines.
    newLine->setShortcutContext(Qt::WidgetShortcut);
    auto *deleteLine = new QAction(QStringLiteral("Delete"), m_grid);
    deleteLine->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    deleteLine->setShortcutContext(Qt::WidgetShortcut);
    m_grid->addAction(newLine);
    m_grid->addAction(deleteLine);
    guardedConnect(newLine, &QAction::triggered, this, [this] {
        // A negative row means that no line was added, and the cursor then stays where it is.
        if (const int row = m_model->appendLine(); row >= 0) goTo(row, 0);
    });
    guardedConnect(deleteLine, &QAction::triggered, this, [this] {
        // A refusal has already been told; nothing more to say.
        m_model->deleteLine(m_grid->currentIndex().row());
    });

    m_bottomPanel = new QWidget(this);
    auto *bottom = new QHBoxLayout(m_bottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    m_totals = new QLabel(this);
    bottom->addWidget(m_totals, 1);
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto *help = new QPushButton(QStringLiteral("&Help"), this);
    guardedConnect(help, &QPushButton::clicked, this, [] { openHelpTopic(320); });
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    bottom->addWidget(help);
    layout->addWidget(m_bottomPanel);

    // Keys and focus changes come to the grid, mouse events to its viewport, so both are watched.
    for (QWidget *w : {static_cast<QWidget *>(m_period), static_cast<QWidget *>(m_year),
                       static_cast<QWidget *>(m_date), static_cast<QWidget *>(m_number),
                       static_cast<QWidget *>(m_description), static_cast<QWidget *>(m_autoReverse),
                       static_cast<QWidget *>(m_grid), static_cast<QWidget *>(m_grid->viewport())})
        w->installEventFilter(this);
    for (QLineEdit *box : {m_period, m_year, m_date, m_number, m_description})
        guardedConnect(box, &QLineEdit::editingFinished, this, [this, box] { commitHeader(box); });
    // Connected to clicked and not to toggled: setChecked() in refreshHeader() does not emit
    // clicked, so a redraw cannot call back into the model. After a refusal the redraw returns the
    // tick to the stored value.
    guardedConnect(m_autoReverse, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_model->setAutoReverse(on)) refreshHeader();
    });
    guardedConnect(m_calendarButton, &QPushButton::clicked, this, &JVWindow::pickDate);
    guardedConnect(m_unpost, &QPushButton::clicked, this, [this] { m_model->unpost(); });
    guardedConnect(m_ok, &QPushButton::clicked, this, &JVWindow::onOk);
    guardedConnect(m_cancel, &QPushButton::clicked, this, &JVWindow::onCancel);
    // On a JV that cannot be changed only the double-click opens it (to say why).
    guardedConnect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        // A read-only JV gets no search from a single click, so the call is made directly. On the
        // Amount column both ways end without effect, since search() ignores column 0.
        if (m_model->readOnly())
            search(i.row(), i.column(), {});
        else
            searchSoon(i.row(), i.column());
    });
    guardedConnect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [this](const QModelIndex &current, const QModelIndex &previous) {
                       // A line is stored when the user moves off the row being edited. Moves made
                       // by the code, a first cursor position, moves within one row and leaving a
                       // row that is not being edited pass through.
                       if (m_refreshing || !previous.isValid() || current.row() == previous.row() ||
                           m_model->editRow() != previous.row())
                           return;
                       // When the line is refused the cursor goes back, but by a zero timer,
                       // because the selection is still in the middle of its change here. The old
                       // index serves just for its row and column numbers, which goTo() checks
                       // against the current lines.
                       if (!m_model->storeLine(QApplication::focusWidget() == m_cancel))
                           QTimer::singleShot(0, this, guarded([this, previous] {
                                                  goTo(previous.row(), previous.column());
                                              }));
                   });
    // Wide enough for the Name column (stretched into what the others leave)
    // to show an account's name with a sub-account's beside it.
    int width = 2 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width() +
                int(std::lround(220 * m_scaleFactor)) + layout->contentsMargins().left() +
                layout->contentsMargins().right();
    for (int c = 0; c < JVColumnCount - 1; ++c)
        width += m_grid->columnWidth(c);
    // At scale 1, with no column widened for its code, the columns take 110 + 90 + 3 * 55 = 365
    // and Name 220, together 585 before frame, scroll bar and margins. The window opens no
    // narrower than 640.
    resize(std::max(width, 640), 420);
    // Ten grid lines the first time; a double-click on the bottom panel
    // brings that size back.
    m_firstSize = new FirstSize(this, m_grid, 10, m_bottomPanel);
}

void JVWindow::refresh()
{
    // Noted before the table refreshes, because a reset clears the current cell. If the cursor
    // stood on row 4 of five lines and one is deleted, min(4, 3) puts it on row 3, the new last
    // line. m_refreshing keeps this move from storing a line.
    const QModelIndex current = m_grid->currentIndex();
    m_refreshing = true;
    m_lines->refresh();
    if (current.isValid() && !m_grid->currentIndex().isValid() && m_lines->rowCount() > 0)
        m_grid->setCurrentIndex(
            m_lines->index(std::min(current.row(), m_lines->rowCount() - 1), current.column()));
    m_refreshing = false;
    refreshHeader();
}

void JVWindow::refreshHeader()
{
    setWindowTitle(m_model->caption());
    const bool readOnly = m_model->readOnly();
    for (QLineEdit *box : {m_period, m_year, m_date, m_number, m_description})
        box->setReadOnly(readOnly);
    // A field that has the focus is skipped, here and below, so a change in the model does not
    // overwrite what is being typed. Code that must replace the text of a focused field has to do
    // it itself or drop the focus first.
    if (!m_period->hasFocus()) m_period->setText(m_model->periodText());
    if (!m_year->hasFocus()) m_year->setText(m_model->yearText(false));
    if (!m_date->hasFocus()) showDate(false);
    if (!m_number->hasFocus()) m_number->setText(m_model->header().value(u"JVNumber").toString());
    if (!m_description->hasFocus())
        m_description->setText(readOnly ? m_model->descriptionDisplay()
                                        : m_model->header().text(u"TransDescription"));
    m_autoReverse->setChecked(m_model->header().boolean(u"AutoReverse"));
    m_postedLabel->setVisible(m_model->postedLabelVisible());
    // Visible and enabled are separate answers: a posted JV can show the button greyed out.
    m_unpost->setVisible(m_model->posted());
    m_unpost->setEnabled(m_model->unpostEnabled());
    m_grid->setContextMenuPolicy(m_model->contextMenuOffered() ? Qt::ActionsContextMenu : Qt::NoContextMenu);
    m_totals->setText(m_model->totalsText());
}

void JVWindow::showDate(bool editing)
{
    // The mask is there only while the date is typed; otherwise "dd mmm yy".
    if (editing) {
        // The mask goes in before the text, so that the text is laid out in it.
        m_date->setInputMask(dateEntryMask());
        m_date->setText(m_model->dateEntryText());
    } else {
        // The mask goes first, since it would reject or cut the letters of the month name.
        m_date->setInputMask({});
        m_date->setText(m_model->dateText());
    }
}

void JVWindow::commitHeader(QLineEdit *box)
{
    // Fields that lose the focus while the window goes still signal here, and their text must no
    // longer reach the model.
    if (m_closing) return;
    QString text = box->text();
    if (box == m_date && !m_date->inputMask().isEmpty()) {
        // An untouched mask leaves only its separators: no date was typed.
        QString digits = text;
        // With "/" as the separator an untouched field reads "//" and nothing remains once the
        // separators are removed, so the text becomes empty. A partly typed date keeps its
        // separators and goes to the model as it stands.
        if (digits.remove(dateSeparator()).trimmed().isEmpty()) text.clear();
    }
    // Year, date and description each have two forms, one for entry and one for display, and
    // entering or leaving a field swaps them. A text equal to either form is no change, so tabbing
    // through the header does not write to the JV.
    bool same = false;
    if (box == m_period)
        same = text == m_model->periodText();
    else if (box == m_year)
        same = text == m_model->yearText(true) || text == m_model->yearText(false);
    else if (box == m_date)
        same = text == m_model->dateEntryText() || text == m_model->dateText();
    else if (box == m_number)
        same = text == m_model->header().value(u"JVNumber").toString();
    else
        same = text == m_model->header().text(u"TransDescription") || text == m_model->descriptionDisplay();
    if (same) return;
    bool taken = false;
    if (box == m_period)
        taken = m_model->setPeriodText(text);
    else if (box == m_year)
        taken = m_model->setYearText(text);
    else if (box == m_date)
        taken = m_model->setDateText(text);
    else if (box == m_number)
        taken = m_model->setJVNumberText(text);
    else
        taken = m_model->setDescription(text);
    if (!taken) {
        // The focus is dropped first because refreshHeader() skips the field that has it;
        // otherwise the refused text would stay on show.
        box->clearFocus();
        refreshHeader();
    }
}

void JVWindow::focusOn(JVFocus focus)
{
    switch (focus) {
    case JVFocus::Period:
        m_period->setFocus();
        break;
    case JVFocus::JVNumber:
        m_number->setFocus();
        break;
    case JVFocus::Description:
        m_description->setFocus();
        break;
    case JVFocus::Grid:
        m_grid->setFocus();
        break;
    default:
        m_grid->setFocus();
        // Turns the focus value into a grid column: GLAccountCell gives 1, the enumerator after it
        // 2. The cell values must therefore stay consecutive and in column order. With no line
        // being edited the grid just keeps the focus.
        if (m_model->editRow() >= 0) goTo(m_model->editRow(), int(focus) - int(JVFocus::GLAccountCell) + 1);
        break;
    }
}

// Moves the cursor without storing the line it leaves, because m_refreshing silences the
// row-change handler. A caller that needs the line stored has to do so first, as enterInGrid()
// does. A row that does not exist is ignored.
void JVWindow::goTo(int row, int column)
{
    if (row < 0 || row >= m_lines->rowCount()) return;
    m_refreshing = true;
    m_grid->setCurrentIndex(m_lines->index(row, column));
    m_refreshing = false;
    m_grid->setFocus();
}

void JVWindow::enterLines()
{
    // From the header into the first line, a new one when there is none.
    if (m_lines->rowCount() > 0)
        goTo(0, 0);
    else if (const int added = m_model->appendLine(); added >= 0)
        goTo(added, 0);
}

void JVWindow::pickDate()
{
    if (m_model->refuseChange()) return;
    // The calendar is made on first use and kept as a child of the window, as are the two search
    // dialogs.
    if (!m_calendar) m_calendar = new CalendarDialog(this);
    if (const std::optional<QDate> d = m_calendar->pick(QStringLiteral("Transaction Date"),
                                                        m_model->header().date(u"TransDate"), m_date))
        m_model->setDate(*d);
    // When the date field already has the focus, refreshHeader() skips it and setFocus() brings no
    // focus event, so the new date would not appear. Hence the explicit showDate(true) after both.
    refreshHeader();
    m_date->setFocus();
    showDate(true);
    m_date->selectAll();
}

// The result has three cases: nullopt when the dialog was cancelled, a null QVariant when it was
// accepted with no account chosen, and otherwise the chosen id. Level 0 searches the main
// accounts, other levels the sub-accounts. The dialog is placed by the current cell, so the cursor
// must already be on the cell being searched.
std::optional<QVariant> JVWindow::runSearch(const AccountSearchRequest &request)
{
    const QModelIndex cell = m_grid->currentIndex();
    const QRect rect = m_grid->visualRect(cell);
    const QRect global(m_grid->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    // The first typed character is passed on to the dialog. A search opened by a click has no
    // typed text and passes a null character.
    const QChar first = request.typed.isEmpty() ? QChar() : request.typed.front();
    if (request.level == 0) {
        if (!m_accountSearch) m_accountSearch = new GLAccountSearchDialog(m_db, this);
        m_accountSearch->setCaption(QStringLiteral("GL Account"), true);
        m_accountSearch->setBaseFilter({});
        m_accountSearch->setOrder(request.byName ? AccountSearchOrder::Name : AccountSearchOrder::Number);
        // A null id becomes 0 here, the same value that stands for no account in the result below.
        m_accountSearch->SetCurrentAccountID(request.currentId.toInt());
        m_accountSearch->setFirstKey(first);
        m_accountSearch->placeBelow(global);
        if (m_accountSearch->exec() != QDialog::Accepted) return std::nullopt;
        const int id = m_accountSearch->ChosenAccountID();
        return id == 0 ? QVariant() : QVariant(id);
    }
    if (!m_subSearch) m_subSearch = new GLAccountSubSearchDialog(m_db, this);
    m_subSearch->setLevel(request.level);
    m_subSearch->SetCurrentSubAccount(
        request.currentId.isNull() ? std::nullopt : std::optional<int>(request.currentId.toInt()));
    m_subSearch->setFirstKey(first);
    m_subSearch->placeBelow(global);
    if (m_subSearch->exec() != QDialog::Accepted) return std::nullopt;
    // For sub-accounts an empty optional means none, so 0 is not treated specially as it is for
    // main accounts.
    const std::optional<int> chosen = m_subSearch->ChosenSubAccount();
    return chosen ? QVariant(*chosen) : QVariant();
}

void JVWindow::search(int row, int column, const QString &typed)
{
    // Column 0 is Amount, which has no search, and a negative row means there is no current line.
    if (row < 0 || column <= 0) return;
    if (m_model->readOnly()) {
        m_model->setDescription(m_model->header().text(u"TransDescription")); // tells why not
        return;
    }
    m_model->searchAccount(row, JVColumn(column), typed);
    // The cursor and the focus return to the searched cell once the dialog has closed.
    goTo(row, column);
}

void JVWindow::searchSoon(int row, int column)
{
    // After the grid has finished with the click; the rest of a double-click
    // finds the search already on its way.
    if (m_searchPending) return;
    m_searchPending = true;
    QTimer::singleShot(0, this, guarded([this, row, column] {
                           // Cleared before the search, so that an exception from it cannot leave
                           // the flag set and block later clicks.
                           m_searchPending = false;
                           const QModelIndex current = m_grid->currentIndex();
                           // The cursor may have moved since the click, for example back to a line
                           // whose storing was refused. The search is then dropped instead of
                           // opening for a cell the user is not on.
                           if (current.row() == row && current.column() == column) search(row, column, {});
                       }));
}

// Enter goes one cell to the right, from the Name column to the start of the next line, and from
// the end of the last line to a newly added one.
void JVWindow::enterInGrid(int row, int column)
{
    if (column < JVColumnCount - 1) {
        goTo(row, column + 1);
    } else if (row + 1 < m_lines->rowCount()) {
        // Stored explicitly, because goTo() keeps the row-change handler quiet. A refused line
        // holds the cursor where it is.
        if (m_model->storeLine()) goTo(row + 1, 0);
    } else if (const int added = m_model->appendLine(); added >= 0) {
        goTo(added, 0);
    }
}

// True means that Enter has been dealt with, and that includes a refused amount. False is returned
// when the editor is no line edit or the grid has no current cell.
bool JVWindow::amountEntered(QWidget *editor)
{
    auto *box = qobject_cast<QLineEdit *>(editor);
    const QModelIndex cell = m_grid->currentIndex();
    if (!box || !cell.isValid()) return false;
    // The amount is taken here rather than when the editor closes, so that a
    // refused text stays in the open editor to be corrected.
    if (!m_model->setAmountText(cell.row(), box->text())) {
        box->setFocus();
        box->selectAll();
        return true;
    }
    // The model has the amount by now, so the editor closes before the cursor leaves the cell,
    // from Amount to GL Account.
    m_cells->closeTaken(editor);
    enterInGrid(cell.row(), cell.column());
    return true;
}

// Returns true when the key is used up; with false the grid handles it in its own way.
bool JVWindow::gridKey(QKeyEvent *key)
{
    const QModelIndex i = m_grid->currentIndex();
    const int row = i.isValid() ? i.row() : -1;
    const int column = i.isValid() ? i.column() : 0;
    const bool control = key->modifiers() & Qt::ControlModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (control) return column > 0; // ignored in the account columns
        if (row < 0) return false;
        enterInGrid(row, column);
        return true;
    case Qt::Key_PageDown:
        // Page Down adds a line here instead of scrolling.
        if (const int added = m_model->appendLine(); added >= 0) goTo(added, 0);
        return true;
    case Qt::Key_Delete:
        // Ctrl+Delete belongs to the action that deletes the whole line; plain Delete clears one
        // cell.
        if (control || row < 0) return false;
        m_model->clearCell(row, JVColumn(column));
        return true;
    case Qt::Key_Escape:
        m_model->abandonLine();
        return true;
    case Qt::Key_Tab:
        // Past the last cell of the last line Tab leaves the grid; the grid
        // itself would wrap round to the first line.
        if (row == m_lines->rowCount() - 1 && column == JVColumnCount - 1) {
            focusNextChild();
            return true;
        }
        return false;
    case Qt::Key_Backtab:
        // A row of -1 passes this test too, so Shift+Tab leads back to the description from a grid
        // without lines as well.
        if (row <= 0 && column == 0) {
            m_description->setFocus();
            return true;
        }
        return false;
    default:
        break;
    }
    const QString text = key->text();
    if (row < 0 && !control && !text.isEmpty() && text.front().isPrint()) {
        // Typing into a grid with no line starts the first one; the key then
        // opens the Amount cell's editor as it would on any line.
        enterLines();
        // With a current cell the key goes on to the grid, so typing 5 into an empty grid adds a
        // line and opens its Amount editor with the 5. If no line could be added the key is
        // swallowed.
        return !m_grid->currentIndex().isValid();
    }
    // The account columns are not editable, so a typed character starts the search with that text.
    // In Amount the key falls through and opens the editor.
    if (column > 0 && row >= 0 && !control && !text.isEmpty() && text.front().isPrint()) {
        search(row, column, text);
        return true;
    }
    return false;
}

// Sees events before the watched widgets do; true keeps an event from them. Focus events are
// passed on after use. For the grid, focus going to its own cell editor or to a modal dialog does
// not count as leaving, so an account search does not store a half-filled line.
bool JVWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_model) return QWidget::eventFilter(watched, event); // being destroyed
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys a cell editor passes on rise through the viewport to the grid,
        // whose own handling they are meant for.
        if (watched == m_grid->viewport()) return QWidget::eventFilter(watched, event);
        // A JV that cannot be changed says so at the first key, not after
        // the text was typed (a date typed into it would be read first).
        if (m_model->readOnly() && changesText(key) && m_model->refuseChange()) return true;
        if (watched == m_grid) return gridKey(key) || QWidget::eventFilter(watched, event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Page Down leads from the header fields to the lines, and so does Enter in the
        // description, the last stop before the grid. Elsewhere in the header Enter moves to the
        // next field, further down.
        if (key->key() == Qt::Key_PageDown || (enter && watched == m_description)) {
            enterLines();
            return true;
        }
        if (watched == m_date) {
            // Compared by text, so the main keys and the number pad both work. The character
            // itself does not reach the field.
            if (key->text() == QLatin1String("+") || key->text() == QLatin1String("-")) {
                m_model->stepDate(key->text() == QLatin1String("+") ? 1 : -1);
                // The redraw after a change skips a focused field, so the stepped date has to be
                // put in here.
                showDate(m_date->hasFocus());
                return true;
            }
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & Qt::ControlModifier)) {
                // This has to come before the general Enter handling below, which would just move
                // to the next field.
                pickDate();
                return true;
            }
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && watched == m_date) {
        showDate(true);
        // Put off until the field has handled the focus event and a mouse press that may have
        // brought it, as either can change the selection.
        QTimer::singleShot(0, m_date, guarded([this] { m_date->selectAll(); }));
    } else if (event->type() == QEvent::FocusOut && watched == m_date) {
        // The filter runs before the field's own handling, which emits editingFinished. Changing
        // to the display form at once would make commitHeader() read that instead of the typed
        // date. If the focus is back by then, the mask stays.
        QTimer::singleShot(0, this, guarded([this] {
                               if (!m_date->hasFocus()) showDate(false);
                           }));
    } else if (event->type() == QEvent::FocusIn && watched == m_year) {
        m_year->setText(m_model->yearText(true));
    } else if (event->type() == QEvent::FocusOut && watched == m_year) {
        // Delayed for the same reason as the date: the typed year must be committed before the
        // display form replaces it.
        QTimer::singleShot(0, this, guarded([this] { refreshHeader(); }));
    } else if (event->type() == QEvent::MouseButtonRelease && watched == m_grid->viewport()) {
        // A click on an account cell (its button or anywhere in it) opens its search.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex cell = m_grid->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && cell.isValid() && cell.column() > 0 && !m_model->readOnly())
            searchSoon(cell.row(), cell.column());
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == m_date) {
        pickDate();
        return true;
    } else if (event->type() == QEvent::FocusOut && watched == m_grid) {
        // Leaving the grid stores the line being typed, unless it is Cancel
        // that takes the focus.
        if (!m_closing && m_model->editRow() >= 0 && QApplication::focusWidget() != m_cancel &&
            !m_grid->isAncestorOf(QApplication::focusWidget()) &&
            QApplication::activeModalWidget() == nullptr)
            m_model->storeLine();
    }
    return QWidget::eventFilter(watched, event);
}

void JVWindow::onOk()
{
    // OK can be triggered while a field still has the focus, and its last text would then be
    // missing from what ok() checks.
    for (QLineEdit *box : {m_period, m_year, m_date, m_number, m_description})
        if (box->hasFocus()) commitHeader(box);
    if (m_model->ok()) {
        // Set before close(), so that closeEvent() does not question the model again after it has
        // agreed.
        m_closing = true;
        close();
    }
}

void JVWindow::onCancel()
{
    // A false from the model keeps the window open with its contents untouched here.
    if (!m_model->cancel()) return;
    m_closing = true;
    close();
}

void JVWindow::closeEvent(QCloseEvent *event)
{
    // Reached unasked when the window is closed by other means than the two buttons, such as its
    // title bar. Ignoring the event keeps the window, and with it the model and its locks, alive.
    if (!m_closing && !m_model->requestClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    event->accept();
}

} // namespace kor
