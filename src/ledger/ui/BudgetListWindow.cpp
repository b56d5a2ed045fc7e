/*
 * Shows the budget list in a grid and starts the work done from it: entry dialogs, deleting,
 * filtering, finding an account, printing and opening other areas for the current account. Menu,
 * toolbar, double click and key presses lead to the same few methods, which ask the model for a
 * row or a change and then move the selection with moveTo(). The opener registered at the end
 * reuses a window it finds in the register or builds one, and calls showList(), which starts again
 * without a filter. Entry dialogs are modeless and report a save through a callback that reloads
 * the list.
 */
#include "ledger/ui/BudgetListWindow.h"

#include "widgets/HelpTopics.h"

#include "accounts/ui/AccountSearchDialog.h"
#include "ledger/ui/BudgetAccountDialog.h"
#include "ledger/ui/BudgetFilterDialog.h"
#include "reports/ui/ListReports.h"
#include "session/Access.h"
#include "session/ProgramTexts.h"
#include "widgets/FirstSize.h"
#include "widgets/FixedColumnsTable.h"
#include "widgets/GuardedConnect.h"
#include "widgets/QtPrompts.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <cmath>

namespace kor {

namespace {

// Account no., Name, Year, Opening Balance, then each period, at 96 pixels per inch.
int designedWidth(int column)
{
    static const int widths[] = {82, 231, 30, 93};
    return column < 4 ? widths[column] : 88;
}

// The account, name and year columns on a light grey ground, except in the
// selected row.
class ShadedKeyColumns final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills the option from the index, background included, so the grey has to
        // be set after it.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() <= BudgetListModel::YearColumn) option->backgroundBrush = QColor(0xe0, 0xe0, 0xe0);
    }
};

// Keeps the "argument" of one run out of the window's own environment.
AreaEnvironment withArgument(const AreaEnvironment &env, const QVariant &argument)
{
    AreaEnvironment copy = env;
    copy.argument = argument;
    return copy;
}

} // namespace

BudgetListWindow::BudgetListWindow(AreaEnvironment env, const AreaCommands &areas, QWidget *parent)
    : RegisteredWindow(parent, Qt::Window), m_env(env), m_areas(areas)
{
    // The "GL/Budget" opener looks for the window under this same name.
    setObjectName(QStringLiteral("frmGLBudget"));
    m_model = new BudgetListModel(*env.context.database, env.prompts, this);
    m_grid = new FixedColumnsTable(BudgetListModel::YearColumn + 1, this);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // Key presses on the grid go through eventFilter() first, which takes Enter and typed
    // characters.
    m_grid->installEventFilter(this);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new ShadedKeyColumns(m_grid));
    // The fixed part is a view of its own, so it needs its own delegate to be shaded like the
    // grid.
    m_grid->fixedPart()->setItemDelegate(new ShadedKeyColumns(m_grid->fixedPart()));
    // Scaled to the screen, never narrower than the column's title.
    const QFontMetrics titles(m_grid->horizontalHeader()->font());
    // The wider of the scaled design width and the title plus 16 pixels wins. At a scale of 1.25
    // the year column's 30 gives 37.5, rounded to 38, but a title 26 pixels wide needs 42, so 42
    // is used.
    for (int c = 0; c < BudgetListModel::ColumnCount; ++c)
        m_grid->setFixedPartColumnWidth(
            c, std::max(int(std::lround(designedWidth(c) * env.scaleFactor)),
                        titles.horizontalAdvance(m_model->headerData(c, Qt::Horizontal).toString()) + 16));
    setCentralWidget(m_grid);

    auto *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Print..."), this, guarded(this, &BudgetListWindow::print));
    file->addAction(QStringLiteral("E&xit"), this, guarded(this, &QWidget::close));
    auto *records = menuBar()->addMenu(QStringLiteral("&Records"));
    QAction *newAction =
        records->addAction(QStringLiteral("&New"), this, guarded(this, &BudgetListWindow::newBudget));
    QAction *editAction =
        records->addAction(QStringLiteral("&Edit"), this, guarded(this, &BudgetListWindow::editBudget));
    QAction *deleteAction =
        records->addAction(QStringLiteral("&Delete"), this, guarded(this, &BudgetListWindow::deleteBudget));
    QAction *find = records->addAction(QStringLiteral("&Find..."), this, guarded([this] { findAccount(); }));
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    auto *view = menuBar()->addMenu(QStringLiteral("&View"));
    m_filterAction =
        view->addAction(QStringLiteral("&Filter..."), this, guarded(this, &BudgetListWindow::filterBudget));
    m_filterAction->setCheckable(true);
    auto *sort = view->addMenu(QStringLiteral("&Sort by"));
    auto *orders = new QActionGroup(this);
    for (const auto &[text, order] : {std::pair{QStringLiteral("&Account no."), BudgetOrder::Number},
                                      std::pair{QStringLiteral("&Name"), BudgetOrder::Name}}) {
        // `order = order` makes a copy for the handler, which runs long after the loop variable is
        // gone. A new order moves every row about, so the selection goes back to the first.
        QAction *a = sort->addAction(text, this, guarded([this, order = order] {
                                         m_model->setOrder(order);
                                         moveTo(0);
                                     }));
        a->setCheckable(true);
        a->setChecked(order == BudgetOrder::Number);
        orders->addAction(a);
    }
    // These actions are shared by the menus and the context menu; the loop below adds those of the
    // areas it finds.
    QList<QAction *> popup{newAction, editAction, deleteAction};
    for (const auto &[text, command] :
         {std::pair{QStringLiteral("&Totals"), QStringLiteral("GL/Totals")},
          std::pair{QStringLiteral("&History"), QStringLiteral("GL/History")}}) {
        if (!m_areas.find(command)) continue; // that area is not built in
        QAction *a = view->addAction(text, this, guarded([this, command = command] { runArea(command); }));
        popup << a;
    }
    QAction *refreshAction =
        view->addAction(QStringLiteral("&Refresh"), this, guarded(this, &BudgetListWindow::refresh));
    refreshAction->setShortcut(QKeySequence(Qt::Key_F5));
    auto *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("GL Budget &Help"), this, guarded([] { openHelpTopic(330); }));

    auto *bar = addToolBar(QStringLiteral("GL Budget"));
    bar->setMovable(false);
    bar->addAction(QStringLiteral("New"), this, guarded(this, &BudgetListWindow::newBudget));
    bar->addAction(QStringLiteral("Edit"), this, guarded(this, &BudgetListWindow::editBudget));
    bar->addAction(QStringLiteral("Delete"), this, guarded(this, &BudgetListWindow::deleteBudget));
    bar->addAction(QStringLiteral("Filter"), this, guarded(this, &BudgetListWindow::filterBudget));
    bar->addAction(QStringLiteral("Find"), this, guarded([this] { findAccount(); }));

    // The grid and its fixed part get the same context menu, so a right click works over the key
    // columns too.
    for (QTableView *v : {static_cast<QTableView *>(m_grid), m_grid->fixedPart()}) {
        v->setContextMenuPolicy(Qt::ActionsContextMenu);
        v->addActions(popup);
    }
    guardedConnect(m_grid, &QTableView::doubleClicked, this, &BudgetListWindow::editBudget);

    // Wide enough for the first eight columns: the three key columns, the opening balance and four
    // periods. At a scale of 1, with no title widening a column, that is 82 + 231 + 30 + 93 + 4 *
    // 88 = 788 pixels, plus frame and scroll bar.
    int width = 2 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < 8; ++c)
        width += m_grid->columnWidth(c);
    resize(width, 400);
    // In the middle of the screen, so that its eleven rows never open below it.
    (new FirstSize(this, m_grid, 11, bar))->centreOnScreen();
    // Paired with the remove() in the destructor, so that the register does not keep a pointer to
    // a destroyed window.
    m_env.windows.add(this);
}

BudgetListWindow::~BudgetListWindow()
{
    m_env.windows.remove(this);
}

void BudgetListWindow::showList(std::optional<int> glAccountId)
{
    // The filter dialog exists only once filterBudget() has run. Resetting it along with the
    // model's filter keeps its boxes from showing a choice that no longer applies.
    if (m_filter) m_filter->reset();
    m_filterAction->setChecked(false);
    m_model->setFilter({});
    setWindowTitle(m_model->caption());
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    // Looked up after the filter is cleared, since row numbers depend on what the list holds. A
    // negative result falls back to row 0.
    const int row = glAccountId ? m_model->rowOfAccount(*glAccountId) : 0;
    moveTo(std::max(0, row));
}

// Gives -1 when no row is current, as in an empty list; callers must test for it or pass it to a
// model method that takes it.
int BudgetListWindow::currentRow() const
{
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

// A row outside the list is ignored and the selection stays, so callers may pass a negative result
// or row 0 of an empty list.
void BudgetListWindow::moveTo(int row)
{
    if (row >= 0 && row < m_model->rowCount()) m_grid->setCurrentIndex(m_model->index(row, 0));
}

void BudgetListWindow::openDialog(std::unique_ptr<BudgetAccountModel> model)
{
    // Set before the model is handed over to the dialog. The callback uses this window, which is
    // the dialog's parent and so outlives it. It catches DbError because the record is already
    // saved by then, and a failed reload of the list must not look like a failed save.
    model->onSaved = [this](const AccountKey &key, int year) {
        try {
            moveTo(m_model->reload(std::pair{key, std::optional<int>(year)}));
        } catch (const DbError &) {
            // The list follows at its next refresh.
        }
    };
    std::function<void(int)> openAccounts;
    // The pointer into m_areas is kept for as long as the dialog lives, so the command must stay
    // registered. Without the command openAccounts stays empty. An id of 0 is passed on as a null
    // argument, not as account 0.
    if (const AreaCommand *accounts = m_areas.find(QStringLiteral("GL/Accounts")))
        openAccounts = [this, accounts](int id) {
            AreaEnvironment env = withArgument(m_env, id ? QVariant(id) : QVariant());
            (*accounts)(env);
        };
    auto *dialog = new BudgetAccountDialog(std::move(model), openAccounts, this);
    dialog->show();
}

void BudgetListWindow::newBudget()
{
    const int row = currentRow();
    std::optional<int> account;
    // The new budget starts on the account of the current row, or on none when there is no row.
    if (row >= 0) account = m_model->rowAt(row).glAccountId;
    openDialog(std::make_unique<BudgetAccountModel>(*m_env.context.database, m_env.prompts, account));
}

void BudgetListWindow::editBudget()
{
    // The model decides what the row stands for: nothing to edit, an account to start a new budget
    // for, or an existing record named by key and year.
    const BudgetListModel::EditTarget target = m_model->editTarget(currentRow());
    try {
        switch (target.kind) {
        case BudgetListModel::EditTarget::Nothing:
            return;
        case BudgetListModel::EditTarget::New:
            openDialog(std::make_unique<BudgetAccountModel>(*m_env.context.database, m_env.prompts,
                                                            target.glAccountId));
            return;
        case BudgetListModel::EditTarget::Existing:
            openDialog(std::make_unique<BudgetAccountModel>(*m_env.context.database, m_env.prompts,
                                                            target.key, target.year));
            return;
        }
    } catch (const DbError &e) {
        // The record could not be read, so the list may be out of date; it is read again after the
        // message.
        m_env.prompts.error(programTitle(), e.message());
        refresh();
    }
}

void BudgetListWindow::deleteBudget()
{
    // The model returns the row to go to; a negative one means the selection stays where it is.
    const int row = m_model->deleteBudget(currentRow());
    if (row >= 0) moveTo(row);
}

void BudgetListWindow::filterBudget()
{
    // Built at first use and then kept, so the next run starts from the last accepted choice.
    // Without a company or a fiscal year 0 is passed, and the dialog uses its own default.
    if (!m_filter) {
        const int fiscalYear =
            m_env.context.company ? m_env.context.company->integer(u"FiscalYear").value_or(0) : 0;
        m_filter = new BudgetFilterDialog(fiscalYear, this);
    }
    if (m_filter->exec() != QDialog::Accepted) {
        // Choosing the checkable menu item has already flipped its tick, so after a cancel it is
        // set back to match the filter still in force.
        m_filterAction->setChecked(m_model->filter().active());
        return;
    }
    m_model->setFilter(m_filter->filter());
    m_filterAction->setChecked(m_model->filter().active());
    setWindowTitle(m_model->caption());
    moveTo(0);
}

void BudgetListWindow::findAccount(QChar firstKey)
{
    GLAccountSearchDialog dialog(*m_env.context.database, this);
    dialog.setCaption(QStringLiteral("Find Account"), false);
    // The search is limited to the account type the list is filtered on, so that it does not offer
    // accounts the list leaves out: type 2 gives "(AccountType = 2)". The year plays no part in
    // it.
    if (m_model->filter().accountType)
        dialog.setBaseFilter(QStringLiteral("(AccountType = %1)").arg(*m_model->filter().accountType));
    dialog.setOrder(AccountSearchOrder::Name);
    dialog.SetCurrentAccountID(0);
    dialog.setFirstKey(firstKey);
    dialog.centreOver(this);
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenAccountID() == 0) return;
    // The model's find() takes the name as well as the id, and the name is read from the database
    // by the chosen id.
    const QString name =
        m_env.context.database
            ->lookup(u"GLAccnt", {QStringLiteral("GLAccountID")}, {dialog.ChosenAccountID()}, u"AccountName")
            .toString();
    const int row = m_model->find(dialog.ChosenAccountID(), name);
    if (row >= 0) moveTo(row);
}

void BudgetListWindow::runArea(const QString &command)
{
    const int row = currentRow();
    if (row < 0) return;
    if (const AreaCommand *open = m_areas.find(command)) {
        // The account goes into a copy of the environment, so m_env keeps its own argument for
        // later commands.
        AreaEnvironment env = withArgument(m_env, m_model->rowAt(row).glAccountId);
        (*open)(env);
    }
}

void BudgetListWindow::refresh()
{
    const int row = currentRow();
    // Key and year together name the row to return to, as its number may change in the reload.
    // With no current row `keep` stays empty.
    std::optional<std::pair<AccountKey, std::optional<int>>> keep;
    if (row >= 0) keep = std::pair{m_model->rowAt(row).key(), m_model->rowAt(row).year};
    moveTo(m_model->reload(keep));
}

void BudgetListWindow::print()
{
    // The report gets the list's present filter and order, so it follows what the user has set
    // here.
    showBudgetReport(*m_env.context.database, m_model->filter(), m_model->order(), m_env.prompts,
                     m_env.printing);
}

bool BudgetListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            editBudget();
            return true;
        }
        const QString text = key->text();
        // A single printable character without Ctrl or Alt opens the account search with that
        // character: "c" does, Ctrl+C and the arrow keys do not. Returning true keeps the key from
        // the table's own keyboard search.
        if (text.size() == 1 && text[0].unicode() > 27 && text[0].isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            findAccount(text[0]);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Closing hides the window, and showList() can bring the same one back with its sort order kept.
void BudgetListWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    hide();
}

void registerBudgetWindows(AreaCommands &areas)
{
    // `areas` is captured by reference and also stored by the window as a reference, so it must
    // outlive both. The company check comes first because the access check and the list work on
    // the open company.
    areas.add(QStringLiteral("GL/Budget"), [&areas](AreaEnvironment &env) {
        if (!env.companyOpen()) return;
        Access access(env.context, env.prompts);
        if (!access.CheckAccess(QStringLiteral("GLBudget"), QStringLiteral("GL Budget"))) return;
        // The cast gives null both when no window is found and when it is of another type; a new
        // one is built in either case.
        auto *list = dynamic_cast<BudgetListWindow *>(env.windows.find(QStringLiteral("frmGLBudget")));
        if (!list) list = new BudgetListWindow(env, areas, env.mainWindow);
        // A null argument opens the list on its first row, any other on the first row of that
        // account.
        const std::optional<int> account =
            env.argument.isNull() ? std::nullopt : std::optional<int>(env.argument.toInt());
        list->showList(account);
    });
}

} // namespace kor
