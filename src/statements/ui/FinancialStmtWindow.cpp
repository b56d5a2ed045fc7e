/*
 * Puts a StatementEditorModel on screen and turns cell edits, menu actions, keys and buttons into
 * calls on it. After a change to the lines, ranges or totals, refreshLines fills the lines grid
 * again from the model, and refreshProperties then fills the ranges and totals of the current
 * line. m_filling is set during this, so that signals caused by the filling are not taken for
 * edits by the user. Rows of the lines grid are the model's line indexes, and handlers get a
 * checked one from currentLine(). The model works under the lock owner taken in the constructor
 * and is destroyed before that owner is released.
 */
#include "statements/ui/FinancialStmtWindow.h"

#include "accounts/ui/AccountSearchDialog.h"
#include "statements/ui/FinancialStmtAutoDialog.h"
#include "widgets/FirstSize.h"
#include "widgets/GuardedConnect.h"
#include "widgets/HelpTopics.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace kor {

namespace {

// The lines grid's Type cell: a drop-down of the five types.
class TypeDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The box is not editable, so a type can only be picked from the list, not typed freely.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->addItems(statementLineTypes());
        return box;
    }
    // A text that is not in the list leaves the box on its first entry.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setCurrentText(index.data().toString());
    }
    // Writing the cell fires the grid's cellChanged, and through it lineEdited() passes the type
    // to the model.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }
};

// An account cell with an ellipsis at its right edge that opens the search.
class EllipsisDelegate final : public QStyledItemDelegate
{
public:
    EllipsisDelegate(std::function<void(const QModelIndex &)> open, QObject *parent)
        : QStyledItemDelegate(parent), m_open(std::move(open))
    {
    }
    // The base class paints first; in the other order its background could cover the ellipsis.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->drawText(button(option.rect), Qt::AlignCenter, QStringLiteral("…"));
    }
    // Acts on the release of the mouse button and returns true so that the view does no more with
    // it. The callback may rebuild the grid, so the index is not used after it.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            button(option.rect).contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            m_open(index);
            return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    // Shared by paint() and editorEvent(), so the drawn and the clickable area agree.
    // QRect::right() is the last pixel inside the cell: for a cell at x 0 and 84 wide it is 83,
    // and the button covers 67 to 83, which is 17 pixels.
    static QRect button(const QRect &cell) { return QRect(cell.right() - 16, cell.top(), 17, cell.height()); }
    std::function<void(const QModelIndex &)> m_open;
};

QTableWidget *grid(const QStringList &captions, QWidget *parent)
{
    auto *grid = new QTableWidget(0, int(captions.size()), parent);
    grid->setHorizontalHeaderLabels(captions);
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The context menu is made of the actions added to the grid, so gridAction() fills the menu
    // and sets up the shortcut in one go.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

// Adds one entry to the grid's context menu and ties it to a shortcut. The grid is the action's
// parent, so both go together.
QAction *gridAction(QTableWidget *grid, const QString &text, const QKeySequence &key,
                    const std::function<void()> &run)
{
    auto *action = new QAction(text, grid);
    action->setShortcut(key);
    // Ctrl+Insert and Ctrl+Delete are given to the lines, ranges and totals grids alike. Limiting
    // each action to its own grid's focus keeps them from being ambiguous within the window.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    guardedConnect(action, &QAction::triggered, grid, run);
    grid->addAction(action);
    return action;
}

} // namespace

// m_owner is declared before m_model in the class, so the owner exists when the model is built
// with it. Keep that order.
FinancialStmtWindow::FinancialStmtWindow(Database &db, std::optional<int> stmtId, Prompts &prompts,
                                         WindowRegistry &windows, double scaleFactor, QWidget *parent)
    : RegisteredWindow(parent, Qt::Window), m_db(db), m_prompts(prompts), m_windows(windows),
      m_owner(db.locks().newOwner()), m_model(std::make_unique<StatementEditorModel>(db, prompts, m_owner)),
      m_scale(scaleFactor)
{
    // The destructor does not run for a constructor that throws, so a failed open has to drop the
    // model and release the owner here, in the same order as the destructor does.
    try {
        if (stmtId)
            m_model->open(*stmtId);
        else
            m_model->openNew();
    } catch (...) {
        m_model.reset();
        db.locks().releaseOwner(m_owner);
        throw;
    }
    setObjectName(QStringLiteral("frmFinancialStmt"));
    // An accepted close deletes the window, so it must be created with new and not be kept by
    // pointer after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Financial Statement"));
    auto *layout = new QVBoxLayout(this);
    buildTop(layout);
    buildGrids(layout);
    buildBottom(layout);
    // Sizes are given for a scale of 1. At 1.25 the window becomes 726 by 555 pixels, 726.25 being
    // rounded.
    resize(int(std::lround(581 * m_scale)), int(std::lround(444 * m_scale)));
    refreshLines(0);
    // Registered last, when the widgets exist and hold the statement.
    m_windows.add(this);
}

// The model is reset by hand because member destruction comes after this body, which would let it
// outlive the release of its lock owner.
FinancialStmtWindow::~FinancialStmtWindow()
{
    m_windows.remove(this);
    m_model.reset();
    m_db.locks().releaseOwner(m_owner);
}

void FinancialStmtWindow::buildTop(QVBoxLayout *layout)
{
    auto *top = new QHBoxLayout;
    m_title = new QLineEdit(m_model->title(), this);
    m_title->setMaxLength(40);
    m_format = new QComboBox(this);
    m_format->addItems(statementColumnFormats());
    // Set before the signal is connected, so showing the stored format does not count as a change.
    // A format that is not in the list gives index -1, an empty box.
    m_format->setCurrentIndex(int(statementColumnFormats().indexOf(m_model->format())));
    top->addWidget(new QLabel(QStringLiteral("Title:"), this));
    top->addWidget(m_title, 1);
    top->addWidget(new QLabel(QStringLiteral("Format:"), this));
    top->addWidget(m_format, 1);
    layout->addLayout(top);
    // textEdited fires only for typing, so putting the model's title back after a refusal does not
    // call this again.
    guardedConnect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_model->setTitle(text)) m_title->setText(m_model->title());
    });
    // Unlike textEdited, this signal also fires for changes made by code, hence the m_filling
    // test. After a refusal, setCurrentText fires it once more, with the format the model already
    // has.
    guardedConnect(m_format, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (m_filling) return;
        if (!m_model->setFormat(text)) m_format->setCurrentText(m_model->format());
    });
}

// Lays out the lines grid on the left and the properties of the current line on the right. The
// Accounts and Totals tabs are built empty; refreshProperties() gives them their rows.
void FinancialStmtWindow::buildGrids(QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    m_lines = grid({QStringLiteral("Line Heading"), QStringLiteral("Type")}, this);
    m_lines->setColumnWidth(0, int(std::lround(156 * m_scale)));
    m_lines->setColumnWidth(1, int(std::lround(95 * m_scale)));
    // The grid does not take ownership of a delegate, so the delegate gets the grid as its parent.
    m_lines->setItemDelegateForColumn(1, new TypeDelegate(m_lines));
    m_lines->horizontalHeader()->setStretchLastSection(true);
    m_lines->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    addMenu(m_lines, true);
    guardedConnect(m_lines, &QTableWidget::cellChanged, this, &FinancialStmtWindow::lineEdited);
    guardedConnect(m_lines, &QTableWidget::currentCellChanged, this, [this] { refreshProperties(); });
    // The three grids share one eventFilter(), which tells them apart by the watched object.
    m_lines->installEventFilter(this);
    row->addWidget(m_lines, 1);

    m_properties = new QGroupBox(QStringLiteral("Detail Line Properties"), this);
    auto *props = new QVBoxLayout(m_properties);
    m_lineHeading = new QLabel(m_properties);
    props->addWidget(m_lineHeading);
    m_tabs = new QTabWidget(m_properties);
    props->addWidget(m_tabs);

    auto *accounts = new QWidget(m_tabs);
    auto *accountsLayout = new QVBoxLayout(accounts);
    accountsLayout->addWidget(
        new QLabel(QStringLiteral("Accounts to include in this detail line:"), accounts));
    m_ranges = grid({QStringLiteral("From"), QStringLiteral("To")}, accounts);
    m_ranges->setColumnWidth(0, int(std::lround(84 * m_scale)));
    m_ranges->setColumnWidth(1, int(std::lround(84 * m_scale)));
    // Account numbers are never typed into the cells. The ellipsis, a double click and a typed
    // character all lead to searchAccount().
    m_ranges->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ranges->setItemDelegate(new EllipsisDelegate(
        [this](const QModelIndex &index) { searchAccount(index.row(), index.column()); }, m_ranges));
    guardedConnect(m_ranges, &QTableWidget::cellDoubleClicked, this,
                   [this](int r, int c) { searchAccount(r, c); });
    gridAction(m_ranges, QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
               [this] { newRange(); });
    gridAction(m_ranges, QStringLiteral("Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
               [this] { deleteRange(); });
    m_ranges->installEventFilter(this);
    accountsLayout->addWidget(m_ranges);
    m_tabs->addTab(accounts, QStringLiteral("Accounts"));

    auto *totals = new QWidget(m_tabs);
    auto *totalsLayout = new QVBoxLayout(totals);
    totalsLayout->addWidget(new QLabel(QStringLiteral("Add this detail line to these totals:"), totals));
    // The cells of this grid hold combo boxes, one per link, placed there by refreshProperties()
    // and newLink().
    m_totals = grid({QString()}, totals);
    m_totals->horizontalHeader()->hide();
    m_totals->setColumnWidth(0, int(std::lround(170 * m_scale)));
    gridAction(m_totals, QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
               [this] { newLink(); });
    gridAction(m_totals, QStringLiteral("Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
               [this] { deleteLink(); });
    m_totals->installEventFilter(this);
    totalsLayout->addWidget(m_totals);
    m_tabs->addTab(totals, QStringLiteral("Totals"));
    row->addWidget(m_properties, 1);
    layout->addLayout(row, 1);
}

// OK and Cancel both go through finish(), which differs from closing the window by its title bar:
// there closeEvent() still has to ask the model.
void FinancialStmtWindow::buildBottom(QVBoxLayout *layout)
{
    auto *panel = new QWidget(this);
    auto *bottom = new QHBoxLayout(panel);
    bottom->setContentsMargins(0, 0, 0, 0);
    auto *autoCreateButton = new QPushButton(QStringLiteral("&AutoCreate"), panel);
    auto *up = new QToolButton(panel);
    up->setArrowType(Qt::UpArrow);
    auto *down = new QToolButton(panel);
    down->setArrowType(Qt::DownArrow);
    auto *ok = new QPushButton(QStringLiteral("&OK"), panel);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), panel);
    auto *help = new QPushButton(QStringLiteral("&Help"), panel);
    for (QPushButton *b : {autoCreateButton, ok, cancel, help})
        b->setAutoDefault(false);
    bottom->addWidget(autoCreateButton);
    bottom->addWidget(up);
    bottom->addWidget(down);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    bottom->addWidget(help);
    layout->addWidget(panel);
    guardedConnect(autoCreateButton, &QPushButton::clicked, this, &FinancialStmtWindow::autoCreate);
    guardedConnect(up, &QToolButton::clicked, this, [this] { moveLine(true); });
    guardedConnect(down, &QToolButton::clicked, this, [this] { moveLine(false); });
    guardedConnect(ok, &QPushButton::clicked, this, [this] { finish(true); });
    guardedConnect(cancel, &QPushButton::clicked, this, [this] { finish(false); });
    guardedConnect(help, &QPushButton::clicked, this, [] { openHelpTopic(360); });
    new FirstSize(this, m_lines, 16, panel);
}

// The entries appear in the menu in the order they are added here. Move Up and Move Down share
// moveLine() with the arrow buttons.
void FinancialStmtWindow::addMenu(QTableWidget *grid, bool withMoves)
{
    gridAction(grid, QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { newLine(); });
    gridAction(grid, QStringLiteral("Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
               [this] { deleteLine(); });
    if (!withMoves) return;
    auto *separator = new QAction(grid);
    separator->setSeparator(true);
    grid->addAction(separator);
    gridAction(grid, QStringLiteral("Move Up"), QKeySequence(Qt::CTRL | Qt::Key_U),
               [this] { moveLine(true); });
    gridAction(grid, QStringLiteral("Move Down"), QKeySequence(Qt::CTRL | Qt::Key_D),
               [this] { moveLine(false); });
}

// Gives -1 when no cell is current or the row lies past the model's lines. Callers must test for
// it before using the result as an index.
int FinancialStmtWindow::currentLine() const
{
    const int row = m_lines->currentRow();
    return row >= 0 && row < int(m_model->lines().size()) ? row : -1;
}

// Brings the lines grid, title and format in line with the model, then selects the given row.
// Handlers call it after a model call whether or not the model accepted the change, so a refused
// one is replaced by what the model holds.
void FinancialStmtWindow::refreshLines(int selectRow)
{
    // Placing items and moving the current cell fire cellChanged and currentCellChanged. Without
    // the flag, the filling would be written back into the model as edits.
    m_filling = true;
    const auto &lines = m_model->lines();
    m_lines->setRowCount(int(lines.size()));
    for (int row = 0; row < int(lines.size()); ++row) {
        m_lines->setItem(row, 0, new QTableWidgetItem(lines[size_t(row)].heading));
        m_lines->setItem(row, 1, new QTableWidgetItem(lines[size_t(row)].type));
    }
    // Setting the text moves the cursor to its end, so an unchanged title is left alone.
    if (m_title->text() != m_model->title()) m_title->setText(m_model->title());
    m_format->setCurrentIndex(int(statementColumnFormats().indexOf(m_model->format())));
    // With no lines the upper bound of the clamp would be -1, below its lower bound, which
    // std::clamp does not allow. Otherwise it catches a row that is gone: after the last of five
    // lines is deleted, row 4 becomes row 3.
    if (!lines.empty()) {
        const int col = std::max(0, m_lines->currentColumn());
        m_lines->setCurrentCell(std::clamp(selectRow, 0, int(lines.size()) - 1), col);
    }
    // The flag must be cleared first, because refreshProperties() returns at once while it is set.
    // The call is needed since the cell change above was ignored for the same reason.
    m_filling = false;
    refreshProperties();
}

// Shows the ranges and links of the current line. For a line that is not a detail line, or when
// there is none, the label and tabs are hidden and the grids keep their old rows unseen.
void FinancialStmtWindow::refreshProperties()
{
    if (m_filling) return;
    const int row = currentLine();
    const bool detail = row >= 0 && isDetailType(m_model->lines()[size_t(row)].type);
    m_lineHeading->setVisible(detail);
    m_tabs->setVisible(detail);
    if (!detail) return;
    m_filling = true;
    m_lineHeading->setText(m_model->lines()[size_t(row)].heading);
    const auto ranges = m_model->ranges(row);
    m_ranges->setRowCount(int(ranges.size()));
    for (int r = 0; r < int(ranges.size()); ++r) {
        m_ranges->setItem(r, 0, new QTableWidgetItem(ranges[size_t(r)].from));
        m_ranges->setItem(r, 1, new QTableWidgetItem(ranges[size_t(r)].to));
    }
    const auto links = m_model->links(row);
    const auto choices = m_model->totalChoices();
    m_totals->setRowCount(int(links.size()));
    for (int r = 0; r < int(links.size()); ++r) {
        auto *box = new QComboBox(m_totals);
        for (const TotalChoice &c : choices)
            box->addItem(c.heading, c.seq);
        // The box is matched by the total's seq, kept as item data, and not by its heading. A link
        // whose seq is not among the choices shows an empty box.
        box->setCurrentIndex(box->findData(links[size_t(r)]));
        const int oldTotal = links[size_t(r)];
        // activated fires only when the user picks an entry, not for setCurrentIndex above. The
        // old total is captured because it tells changeLink which link of the line to replace.
        guardedConnect(box, &QComboBox::activated, this, [this, box, oldTotal] {
            const int line = currentLine();
            m_model->changeLink(line, oldTotal, box->currentData().toInt());
            refreshLines(line);
        });
        m_totals->setCellWidget(r, 0, box);
    }
    m_filling = false;
}

// Takes a finished cell edit to the model: column 0 is the heading, the other column the type.
void FinancialStmtWindow::lineEdited(int row, int column)
{
    if (m_filling || row < 0 || row >= int(m_model->lines().size())) return;
    const QString text = m_lines->item(row, column)->text();
    if (column == 0)
        m_model->setLineHeading(row, text);
    else
        m_model->setLineType(row, text);
    // The grid is still in the middle of changing this very item when cellChanged arrives, and
    // refreshLines replaces the items. Queuing the refresh lets that change finish first; if the
    // window is destroyed before then, the call is dropped.
    QMetaObject::invokeMethod(
        this, [this, row] { refreshLines(row); }, Qt::QueuedConnection);
}

// Appends an empty detail line and goes to its heading. When the model returns no row, the screen
// stays as it is.
void FinancialStmtWindow::newLine()
{
    if (const auto row = m_model->appendLine(QString(), LineTypes::Detail)) {
        refreshLines(*row);
        m_lines->setFocus();
        // refreshLines keeps the current column, so the heading cell has to be chosen here.
        m_lines->setCurrentCell(*row, 0);
    }
}

// Keeping the same row number selects the line that followed the deleted one, or the new last line
// when there was none.
void FinancialStmtWindow::deleteLine()
{
    const int row = currentLine();
    if (row < 0) return;
    m_model->deleteLine(row);
    refreshLines(row);
}

// The model returns the row to select afterwards, so the selection can follow the line and
// repeated moves act on the same one.
void FinancialStmtWindow::moveLine(bool up)
{
    const int row = currentLine();
    if (row < 0) return;
    refreshLines(up ? m_model->moveUp(row) : m_model->moveDown(row));
}

void FinancialStmtWindow::newRange()
{
    // A row equal to the row count means a new range to searchAccount().
    searchAccount(m_ranges->rowCount(), 0);
}

void FinancialStmtWindow::deleteRange()
{
    const int line = currentLine();
    const int r = m_ranges->currentRow();
    if (line < 0 || r < 0 || r >= m_ranges->rowCount()) return;
    // Within a line the model finds a range by its From account, not by its row.
    m_model->deleteRange(line, m_ranges->item(r, 0)->text());
    refreshLines(line);
}

// Lets the user pick an account for one end of a range, then stores it. Cancelling the search or
// choosing no account changes nothing.
void FinancialStmtWindow::searchAccount(int row, int column, QChar firstKey)
{
    const int line = currentLine();
    if (line < 0) return;
    const bool existing = row < m_ranges->rowCount();
    // A new range has to start with its From account, so the To column is refused on a row that
    // does not exist yet.
    if (!existing && column != 0) return;
    // The dialog is created once and used again, so caption, filter, account and first key must be
    // set before each run.
    if (!m_search) m_search = new GLAccountSearchDialog(m_db, this);
    m_search->setCaption(QStringLiteral("GL Account"), true);
    m_search->setBaseFilter(QString());
    m_search->SetCurrentAccountNo(
        existing && m_ranges->item(row, column) ? m_ranges->item(row, column)->text() : QString());
    m_search->setFirstKey(firstKey);
    // For a new range there is no cell to place the search under, so a strip one pixel high at the
    // bottom of the grid stands in: in a viewport 120 high it lies at y 119.
    const QRect cell = existing ? m_ranges->visualRect(m_ranges->model()->index(row, column))
                                : QRect(0, m_ranges->viewport()->height() - 1, 84, 1);
    m_search->placeBelow(QRect(m_ranges->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
    if (m_search->exec() != QDialog::Accepted) return;
    const QString chosen = m_search->ChosenAccountNo();
    if (chosen.isEmpty()) return;
    if (!existing) {
        m_model->addRange(line, {chosen, QString()});
    } else {
        // The other end is kept, and the old From identifies the range even when From itself
        // changes. Choosing 1500 as From for 1000 to 1999 calls changeRange with "1000" and the
        // range 1500 to 1999.
        const QString oldFrom = m_ranges->item(row, 0)->text();
        AccountRange range{oldFrom, m_ranges->item(row, 1) ? m_ranges->item(row, 1)->text() : QString()};
        (column == 0 ? range.from : range.to) = chosen;
        m_model->changeRange(line, oldFrom, range);
    }
    refreshLines(line);
}

// Adds a row to the grid only, with its list of totals open. Until a total is chosen the model
// knows nothing of it, and a refresh removes it again, since the row count then comes from the
// model's links.
void FinancialStmtWindow::newLink()
{
    const int line = currentLine();
    if (line < 0) return;
    const int r = m_totals->rowCount();
    m_totals->setRowCount(r + 1);
    auto *box = new QComboBox(m_totals);
    for (const TotalChoice &c : m_model->totalChoices())
        box->addItem(c.heading, c.seq);
    // Starts empty, so that the first total does not look chosen already.
    box->setCurrentIndex(-1);
    // A link without a total is never stored: choosing one stores it.
    guardedConnect(box, &QComboBox::activated, this, [this, box, line] {
        m_model->addLink(line, box->currentData().toInt());
        refreshLines(line);
    });
    m_totals->setCellWidget(r, 0, box);
    m_totals->setCurrentCell(r, 0);
    box->setFocus();
    box->showPopup();
}

void FinancialStmtWindow::deleteLink()
{
    const int line = currentLine();
    const int r = m_totals->currentRow();
    if (line < 0 || r < 0) return;
    const auto links = m_model->links(line);
    // A row past the links is one from newLink() still without a total. With two stored links it
    // is row 2: the model is left alone and the refresh takes the row away.
    if (r < int(links.size())) m_model->deleteLink(line, links[size_t(r)]);
    refreshLines(line);
}

// Offers the model's default kind first. A cancelled dialog or a false result from the model
// leaves the grids untouched; otherwise editing starts at the first heading.
void FinancialStmtWindow::autoCreate()
{
    FinancialStmtAutoDialog dialog(m_model->autoCreateDefaultKind(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (!m_model->autoCreate(dialog.chosen())) return;
    refreshLines(0);
    m_lines->setFocus();
    m_lines->setCurrentCell(0, 0);
}

// Ends the editing by OK or Cancel. When the model's ok() returns false the window stays open for
// more editing.
void FinancialStmtWindow::finish(bool save)
{
    if (save) {
        if (!m_model->ok()) return;
        if (m_model->headerStored() && onSaved) onSaved(m_model->stmtId());
    } else {
        m_model->cancel();
    }
    // Tells closeEvent() that the matter is settled. Without it, close() would ask the model
    // through requestClose() again.
    m_closing = true;
    close();
}

// Reached from finish(), from Escape and from the title bar. In the last two cases the model
// decides, and a false answer keeps the window open.
void FinancialStmtWindow::closeEvent(QCloseEvent *event)
{
    if (m_closing || m_model->requestClose()) {
        // finish() has already called onSaved if it was due, so it is called here only for a close
        // that did not come from there.
        if (!m_closing && m_model->headerStored() && onSaved) onSaved(m_model->stmtId());
        event->accept();
        return;
    }
    event->ignore();
}

// Sets the type of the current line from one letter, in either case. On a Detail line D gives
// DetailRevenue, and D again gives Detail; T switches between the two total types in the same way.
// Returns true when the key was used, which keeps it from opening the cell's editor.
bool FinancialStmtWindow::typeKey(QKeyEvent *event)
{
    const int row = currentLine();
    // While a cell is being edited its editor has the keys, not the grid.
    if (row < 0 || m_lines->currentColumn() != 1) return false;
    const QString current = m_model->lines()[size_t(row)].type;
    // Keys such as the arrows carry no text, and the first character of an empty string must not
    // be read.
    const QChar key = event->text().isEmpty() ? QChar() : event->text().at(0).toUpper();
    QString type;
    if (key == QLatin1Char('H'))
        type = LineTypes::Heading;
    else if (key == QLatin1Char('D'))
        type = current == LineTypes::Detail ? LineTypes::DetailRevenue : LineTypes::Detail;
    else if (key == QLatin1Char('T'))
        type = current == LineTypes::Total ? LineTypes::TotalRevenue : LineTypes::Total;
    else
        return false;
    m_model->setLineType(row, type);
    refreshLines(row);
    return true;
}

// Sees the keys of the three grids before they do; returning true keeps a key from the grid.
bool FinancialStmtWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    // From whichever grid has the focus, Page Down appends a line. Elsewhere in the window
    // keyPressEvent() gives it another meaning.
    if (key->key() == Qt::Key_PageDown) {
        newLine();
        return true;
    }
    if (watched == m_lines) {
        // The comparisons with 0 also cover -1, the row and column of a grid without a current
        // cell.
        if (key->key() == Qt::Key_Backtab && m_lines->currentRow() <= 0 && m_lines->currentColumn() <= 0) {
            m_format->setFocus();
            return true;
        }
        // Enter walks from heading to type, then to the next heading, and past the last line it
        // appends one. With three lines, Enter on the type in row 2 calls newLine().
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const int row = m_lines->currentRow();
            if (m_lines->currentColumn() == 0)
                m_lines->setCurrentCell(row, 1);
            else if (row + 1 < m_lines->rowCount())
                m_lines->setCurrentCell(row + 1, 0);
            else
                newLine();
            return true;
        }
        // Escape is used up only when the model had a refused line to undo; otherwise it goes on
        // like other keys.
        if (key->key() == Qt::Key_Escape && m_model->undoRefusedLine(m_lines->currentRow())) {
            refreshLines(m_lines->currentRow());
            return true;
        }
        // Ctrl+D is Move Down, so a letter may set the type only without Ctrl.
        if (!ctrl && typeKey(key)) return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == m_totals && enter && !ctrl) {
        // The next link, or a new one past the last.
        if (m_totals->currentRow() + 1 < m_totals->rowCount())
            m_totals->setCurrentCell(m_totals->currentRow() + 1, 0);
        else
            newLink();
        return true;
    }
    if (watched == m_ranges) {
        if (ctrl && enter) return true; // a line feed means nothing here
        // Enter goes from From to To, then to the next range, and after the last one it opens the
        // search for a new range.
        if (enter) {
            const int row = m_ranges->currentRow();
            if (row >= 0 && m_ranges->currentColumn() == 0)
                m_ranges->setCurrentCell(row, 1);
            else if (row + 1 < m_ranges->rowCount())
                m_ranges->setCurrentCell(row + 1, 0);
            else
                newRange();
            return true;
        }
        const QString text = key->text();
        if (!ctrl && !text.isEmpty() && text.at(0).isPrint()) {
            // Without a current row the typed character starts a new range: in an empty grid,
            // typing 4 calls searchAccount(0, 0, '4').
            const int row = m_ranges->currentRow() < 0 ? m_ranges->rowCount() : m_ranges->currentRow();
            searchAccount(row, std::max(0, m_ranges->currentColumn()), text.at(0));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Handles the keys that the focused widget left unused, such as those from the title box.
void FinancialStmtWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_PageDown) {
        m_lines->setFocus();
        if (m_lines->rowCount() > 0) m_lines->setCurrentCell(0, 0);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter moves on like Tab instead of pressing OK.
        focusNextChild();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Goes through closeEvent(), so the model can still refuse.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kor
