/*
 * Shows the chart of accounts as a list and starts the work on its records. Menu entries, toolbar
 * buttons and grid keys end in the same small handlers, which let m_model decide, open a dialog or
 * another window where needed, and then bring the grid back in line through showCurrent or
 * runShowStep. The model holds level, order, filter and current row; the grid reports the user's
 * moves to it. Account dialogs are modeless and report back through onSaved, while totals and
 * history are reached through the commands registered in m_areas.
 */
#include "accounts/ui/GLAccountsWindow.h"

#include "widgets/HelpTopics.h"

#include "accounts/ui/AccountDialog.h"
#include "accounts/ui/AccountSearchDialog.h"
#include "common/AccountType.h"
#include "reports/ui/ListReports.h"
#include "session/ProgramTexts.h"
#include "widgets/FirstSize.h"
#include "widgets/GuardedConnect.h"
#include "widgets/QtPrompts.h"
#include "widgets/RecordsTableModel.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

namespace kor {

// --- filter dialog ----------------------------------------------------------------

GLAccountsFilterDialog::GLAccountsFilterDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGLAccountsFilter"));
    setWindowTitle(QStringLiteral("GL Accounts Filter"));
    m_type = new QComboBox;
    // The blank entry makes the list index equal to the account type code, with 0 for no type;
    // settings() and showFilter() rely on that.
    m_type->addItem(QString());
    for (int code = 1; code <= 5; ++code)
        m_type->addItem(accountTypeCaption(code));
    m_type->installEventFilter(this);
    auto *suspendedBox = new QGroupBox(QStringLiteral("Suspended"));
    auto *suspendedLayout = new QHBoxLayout(suspendedBox);
    m_suspended = new QButtonGroup(this);
    const QString names[] = {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("All")};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(names[i]);
        // The button ids 0, 1 and 2 are cast to AccountsFilter::Suspended and back, so the order
        // of the names has to follow the values of that enumeration.
        m_suspended->addButton(b, i);
        suspendedLayout->addWidget(b);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton *resetButton = buttons->addButton(QStringLiteral("&Reset"), QDialogButtonBox::ResetRole);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    guardedConnect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    guardedConnect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Reset only changes the controls and leaves the dialog open; the list is filtered again after
    // OK.
    guardedConnect(resetButton, &QPushButton::clicked, this, &GLAccountsFilterDialog::reset);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Type:"), m_type);
    form->addRow(suspendedBox);
    form->addRow(buttons);
    // Also checks one of the radio buttons from the start, so checkedId() has a button to report.
    reset();
}

// Both controls report -1 when nothing is selected; that is turned into 0 here, as the enumeration
// and the type code start there.
AccountsFilter GLAccountsFilterDialog::settings() const
{
    return AccountsFilter{m_type->currentIndex() < 0 ? 0 : m_type->currentIndex(),
                          AccountsFilter::Suspended(std::max(0, m_suspended->checkedId()))};
}

void GLAccountsFilterDialog::showFilter(const AccountsFilter &filter)
{
    m_type->setCurrentIndex(filter.type);
    m_suspended->button(int(filter.suspended))->setChecked(true);
}

void GLAccountsFilterDialog::reset()
{
    showFilter(AccountsFilter{});
}

// Leaving the dialog other than by OK puts the old choices back, so between uses it shows the last
// accepted filter. After an accepted type 2, choosing 4 and cancelling returns to 2; a cancelled
// Reset is undone the same way.
int GLAccountsFilterDialog::exec()
{
    const AccountsFilter before = settings();
    const int result = QDialog::exec();
    if (result != Accepted) showFilter(before);
    return result;
}

// Delete on the type list goes back to the blank entry, a quick way to drop the type condition.
bool GLAccountsFilterDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_type && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        m_type->setCurrentIndex(0);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- list window ------------------------------------------------------------------------

namespace {

// Widths at scale factor 1 for number, name and type, indexed by column.
const int kColumnWidths[] = {70, 293, 92};

} // namespace

// At a scale factor of 1.5 the first column gets 105 pixels and the second 440 (439.5 rounded),
// unless the header needs more. Without a grid the scaled width stands alone.
int GLAccountsWindow::columnWidth(int column) const
{
    // Never narrower than the column's title, which is drawn bold.
    return std::max(int(std::lround(kColumnWidths[column] * m_env.scaleFactor)),
                    m_grid ? m_grid->horizontalHeader()->sectionSizeHint(column) : 0);
}

GLAccountsWindow::GLAccountsWindow(AreaEnvironment env, const AreaCommands &areas, QWidget *parent)
    : RegisteredWindow(parent), m_env(env), m_areas(areas), m_model(env.context, env.prompts)
{
    setObjectName(QStringLiteral("frmGLAccounts"));
    // Starts without columns; showColumns fills them in from the model's level, here and after
    // each change of level.
    m_rows = new RecordsTableModel(m_model.rows(), {}, this);
    showColumns();
    m_grid = new QTableView;
    m_grid->setModel(m_rows);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // The context menu consists of the actions added to the grid itself, which buildMenus does at
    // its end.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_grid->installEventFilter(this);
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnWidth(c, columnWidth(c));
    setCentralWidget(m_grid);
    guardedConnect(m_grid, &QTableView::doubleClicked, this, [this] { editRecord(); });
    // Moves by mouse, keyboard and code all arrive here, so the handlers can act on the model's
    // current row without asking the grid.
    guardedConnect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [this](const QModelIndex &i) {
                       if (i.isValid()) m_model.setCurrentRow(i.row());
                   });

    buildMenus();
    // As wide as the columns, with the grid's frame and scroll bar.
    int width = 2 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < 3; ++c)
        width += columnWidth(c);
    resize(width, 400);
    // Twelve rows of the grid the first time; a double-click on the toolbar
    // brings that size back.
    m_firstSize = new FirstSize(this, m_grid, 12, m_toolBar);
    // Paired with the removal in the destructor, so that the registry is not left with a pointer
    // to a destroyed window.
    m_env.windows.add(this);
    // showEvent runs this step again; doing it here too gives the window its caption, filter mark
    // and row before it is first shown.
    runShowStep();
}

GLAccountsWindow::~GLAccountsWindow()
{
    m_env.windows.remove(this);
}

// Gives null for a name that buildMenus did not enter.
QAction *GLAccountsWindow::action(const QString &name) const
{
    const auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second;
}

// Each menu entry is stored under a fixed name for action() and for the grid's context menu. The
// toolbar buttons are separate actions that call the same handlers and are not stored.
void GLAccountsWindow::buildMenus()
{
    auto add = [this](QMenu *menu, const QString &name, const QString &text, auto slot) {
        QAction *a = menu->addAction(text, this, guarded(slot));
        m_actions[name] = a;
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, "Print", QStringLiteral("&Print..."), [this] { print(); });
    add(file, "Exit", QStringLiteral("E&xit"), [this] { close(); });
    QMenu *records = menuBar()->addMenu(QStringLiteral("&Records"));
    add(records, "New", QStringLiteral("&New"), [this] { newRecord(); });
    add(records, "Edit", QStringLiteral("&Edit"), [this] { editRecord(); });
    add(records, "Delete", QStringLiteral("&Delete"), [this] { deleteRecord(); });
    add(records, "Find", QStringLiteral("&Find..."), [this] {
        findAccount();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    m_filterAction = add(view, "Filter", QStringLiteral("&Filter..."), [this] { filter(); });
    // Qt flips the check mark of a checkable action on every click, so filter() sets it back to
    // what the model says, whatever the outcome.
    m_filterAction->setCheckable(true);
    QMenu *sort = view->addMenu(QStringLiteral("&Sort by"));
    m_sortNumber = add(sort, "SortNumber", QStringLiteral("&Account no."), [this] {
        m_model.sortByName(false);
        showCurrent();
    });
    m_sortName = add(sort, "SortName", QStringLiteral("&Name"), [this] {
        m_model.sortByName(true);
        showCurrent();
    });
    // The group is exclusive, so checking one order unchecks the other. Checking from code does
    // not emit triggered and therefore does not sort again.
    auto *sortGroup = new QActionGroup(this);
    for (QAction *a : {m_sortNumber, m_sortName}) {
        a->setCheckable(true);
        sortGroup->addAction(a);
    }
    m_sortNumber->setChecked(true);
    add(view, "Totals", QStringLiteral("&Totals"), [this] { totals(); });
    add(view, "History", QStringLiteral("&History"), [this] { history(); });
    add(view, "Refresh", QStringLiteral("&Refresh"), [this] {
        refresh();
    })->setShortcut(QKeySequence(Qt::Key_F5));
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    m_actions["Help"] =
        help->addAction(QStringLiteral("GL Accounts &Help"), this, guarded([] { openHelpTopic(310); }));

    QToolBar *bar = addToolBar(QStringLiteral("GL Accounts"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto button = [&](const QString &text, auto slot) { bar->addAction(text, this, guarded(slot)); };
    button(QStringLiteral("New"), [this] { newRecord(); });
    button(QStringLiteral("Edit"), [this] { editRecord(); });
    button(QStringLiteral("Delete"), [this] { deleteRecord(); });
    button(QStringLiteral("Filter"), [this] { filter(); });
    button(QStringLiteral("Find"), [this] { findAccount(); });
    m_level = new QComboBox;
    m_level->addItems({QStringLiteral("Main"), QStringLiteral("Subaccount 1"), QStringLiteral("Subaccount 2"),
                       QStringLiteral("Subaccount 3")});
    bar->addWidget(m_level);
    // The list position is the level number, 0 for the main accounts. Only a user's choice emits
    // activated, so showLevel can set the index without calling itself.
    guardedConnect(m_level, &QComboBox::activated, this, [this](int level) { showLevel(level); });
    button(QStringLiteral("Totals"), [this] { totals(); });
    button(QStringLiteral("History"), [this] { history(); });
    m_toolBar = bar;

    // Must follow the menus, because at() throws for a name that has not been entered yet.
    for (const char *name : {"New", "Edit", "Delete", "Totals", "History"})
        m_grid->addAction(m_actions.at(QString::fromLatin1(name)));
}

// Sub-account levels have no type column, so the grid changes between three columns and two.
void GLAccountsWindow::showColumns()
{
    std::vector<RecordColumn> columns;
    const ChartLevel level = m_model.level();
    columns.push_back(fieldColumn(QStringLiteral("Account no."), level.codeField()));
    columns.push_back(fieldColumn(QStringLiteral("Name"), level.nameField()));
    if (level.isMain())
        columns.push_back({QStringLiteral("Type"), [](const Record &r) -> QString {
                               return accountTypeCaption(r.integer(u"AccountType").value_or(0));
                           }});
    m_rows->setColumns(std::move(columns));
    // The widths are set again for the new columns. On the first call, from the constructor, the
    // grid does not exist yet and the constructor sets them later.
    if (m_grid)
        for (int c = 0; c < m_rows->columnCount(); ++c)
            m_grid->setColumnWidth(c, columnWidth(c));
}

// The model changes level first, since showColumns takes the field names from it and the sort mark
// is then read back from it.
void GLAccountsWindow::showLevel(int level)
{
    m_model.setLevel(level);
    m_level->setCurrentIndex(level);
    showColumns();
    const bool byName = m_model.sortedByName();
    (byName ? m_sortName : m_sortNumber)->setChecked(true);
    showCurrent();
    m_grid->setFocus();
}

// Setting the current index reports the same row back to the model, which changes nothing.
// scrollTo moves the list only when the row is out of view, so a visible row keeps its place.
void GLAccountsWindow::showCurrent()
{
    const int row = m_model.currentRow();
    if (row < 0) {
        m_grid->clearSelection();
        return;
    }
    const QModelIndex index = m_rows->index(row, 0);
    m_grid->setCurrentIndex(index);
    m_grid->selectRow(row);
    m_grid->scrollTo(index);
}

// The model's step comes first; the filter mark, caption and row are then read from its result.
void GLAccountsWindow::runShowStep()
{
    m_model.showStep();
    m_filterAction->setChecked(m_model.filtered());
    setWindowTitle(m_model.caption());
    m_grid->setFocus();
    showCurrent();
}

// Brings an existing window back to its starting state when it is opened from the menu again. The
// filter dialog is reset too, or it would still offer the old choices. The last call is needed
// because show() sends no show event to a window that is already visible.
void GLAccountsWindow::resetForMenu()
{
    if (m_filterDialog) m_filterDialog->reset();
    m_model.resetForMenu();
    m_level->setCurrentIndex(0);
    showColumns();
    (m_model.sortedByName() ? m_sortName : m_sortNumber)->setChecked(true);
    runShowStep();
}

void GLAccountsWindow::showAccount(int glAccountId)
{
    // If the account is not found in the list, the selection stays where it is.
    if (m_model.position(glAccountId)) showCurrent();
}

void GLAccountsWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    runShowStep();
}

bool GLAccountsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Handled before the grid sees the key, so Enter opens the record like a double-click.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            editRecord();
            return true;
        }
        const QString text = key->text();
        // Ctrl combinations are left to the shortcuts, and characters up to Escape (27) to the
        // grid.
        if (!text.isEmpty() && text.at(0).unicode() > 27 && !(key->modifiers() & Qt::ControlModifier)) {
            if (m_model.typingOpensFind()) findAccount(text.at(0));
            // Consumed even when the find dialog does not open; otherwise the table view's own
            // keyboard search would move the row.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Each call makes a new dialog, so several records can be open at once. No pointer is kept,
// because the dialog destroys itself when closed. A database error is reported and the list read
// again.
void GLAccountsWindow::openDialog(const EditTarget &target)
{
    try {
        auto *dialog = new AccountDialog(*m_env.context.database, m_env.prompts, m_env.windows, target.level,
                                         target.id, m_env.mainWindow);
        dialog->setWindowFlag(Qt::Window);
        // Connected before the dialog is shown, so that the first save already reaches the list.
        dialog->model().onSaved = [this](ChartLevel level, int id) { saved(level, id); };
        centreOver(dialog, this);
        dialog->show();
    } catch (const DbError &e) {
        m_env.prompts.error(programTitle(), e.message());
        refresh();
    }
}

// The level comes with the id because the dialog is modeless: by the time of the save the list may
// show another level, where the same number can mean another record.
void GLAccountsWindow::saved(ChartLevel level, int id)
{
    m_model.saved(level, id);
    showCurrent();
}

void GLAccountsWindow::newRecord()
{
    openDialog(*m_model.newTarget());
}

void GLAccountsWindow::editRecord()
{
    openDialog(m_model.edit());
}

// The row is shown again whatever remove() did, since the current row may have changed.
void GLAccountsWindow::deleteRecord()
{
    m_model.remove();
    showCurrent();
}

void GLAccountsWindow::findAccount(QChar firstKey)
{
    // The model can refuse the search; then no dialog is created.
    const std::optional<FindRequest> request = m_model.find(firstKey);
    if (!request) return;
    if (!m_findDialog) m_findDialog = new GLAccountSearchDialog(*m_env.context.database, this);
    // The dialog is kept between searches, so everything it depends on is set again each time and
    // before exec(), whose show event uses it. Filter and order come before the 0 that asks for
    // the first account, as they decide which one is first. A typed letter then searches the
    // names, a digit the numbers.
    m_findDialog->setCaption(QStringLiteral("Find Account"), false);
    m_findDialog->setBaseFilter(request->baseFilter);
    m_findDialog->setOrder(AccountSearchOrder::Name);
    m_findDialog->SetCurrentAccountID(0);
    m_findDialog->setFirstKey(request->firstKey);
    m_findDialog->centreOver(this);
    if (m_findDialog->exec() == QDialog::Accepted) {
        m_model.foundAccount(m_findDialog->ChosenAccountID());
        showCurrent();
    }
}

void GLAccountsWindow::filter()
{
    if (!m_model.filterAvailable()) {
        // The click has already flipped the mark, so it is put back even though nothing else
        // happens.
        m_filterAction->setChecked(m_model.filtered());
        return;
    }
    if (!m_filterDialog) m_filterDialog = new GLAccountsFilterDialog(this);
    // The size hint is used because the dialog may not have its final size before it is shown.
    // With the window's centre at x 500 and a hint 200 wide, the left edge goes to 400.
    m_filterDialog->move(geometry().center() - QPoint(m_filterDialog->sizeHint().width() / 2,
                                                      m_filterDialog->sizeHint().height() / 2));
    // After Cancel the filter stays as it was, but the step below still runs to correct the check
    // mark.
    if (m_filterDialog->exec() == QDialog::Accepted) m_model.applyFilter(m_filterDialog->settings());
    runShowStep();
}

void GLAccountsWindow::print()
{
    PrintingSystem &printing = m_env.printing;
    // The report gets the order and filter expression the model returns; without a view nothing is
    // printed.
    const std::optional<AccountListView> view = m_model.print(printing);
    if (!view) return;
    showAccountListReport(*m_env.context.database,
                          ListOrderFilter{.index = view->index, .filter = view->filterExpression},
                          m_env.prompts, printing);
}

void GLAccountsWindow::totals()
{
    if (!m_model.totals()) return;
    // The totals window opens through its registered command and moves to
    // the current account's first row.
    runWithCurrentAccount(QStringLiteral("GL/Totals"));
}

// Like totals(), goes on only if the model agrees and hands over the current account.
void GLAccountsWindow::history()
{
    if (!m_model.history()) return;
    runWithCurrentAccount(QStringLiteral("GL/History"));
}

// A command that is not registered is passed over silently.
void GLAccountsWindow::runWithCurrentAccount(const QString &command)
{
    const AreaCommand *open = m_areas.find(command);
    if (!open) return;
    // Works on a copy, so the account passed as argument does not stay in m_env and reach a later
    // command.
    AreaEnvironment env = m_env;
    if (const Record *current = m_model.currentRecord()) env.argument = current->value(u"GLAccountID");
    (*open)(env);
}

// The model reads its rows again first; the selection is then set from the row it reports as
// current.
void GLAccountsWindow::refresh()
{
    m_model.refresh();
    showCurrent();
}

} // namespace kor
