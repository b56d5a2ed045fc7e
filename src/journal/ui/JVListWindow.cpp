/*
 * Shows the JVs in a grid and starts what can be done with them: new, edit, copy, delete, find,
 * filter, sort, post and print. Menu, toolbar, context menu, double-click and Enter lead to the
 * same methods, which take the current row, read its JVID from the model and open a JV window, a
 * dialog or a print hook. ShowJVList() finds the window through the registry or creates it and
 * sets the hooks. The commands registered at the end check access rights before they open
 * anything.
 */
#include "journal/ui/JVListWindow.h"

#include "widgets/EnterKey.h"
#include "widgets/HelpTopics.h"

#include "reports/ui/ListReports.h"

#include "database/DbError.h"
#include "journal/JVPostModel.h"
#include "journal/ui/JVListDialogs.h"
#include "journal/ui/JVWindow.h"
#include "session/Access.h"
#include "session/ProgramTexts.h"
#include "session/ShellError.h"
#include "widgets/AreaCommands.h"
#include "widgets/BusyCursor.h"
#include "widgets/FirstSize.h"
#include "widgets/GuardedConnect.h"
#include "widgets/QtPrompts.h"
#include "widgets/WindowPlacement.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenuBar>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>
#include <cmath>

namespace kor {

namespace {

// Period, JV no., Source, Date, Description, Amount, Posted at 96 pixels per inch.
const int kColumnWidths[] = {62, 60, 58, 72, 240, 92, 52};

} // namespace

// The window takes a lock owner of its own, shares it with the list model and the check made on
// closing, and gives it back in the destructor.
JVListWindow::JVListWindow(CompanyContext &company, Prompts &prompts, WindowRegistry &windows,
                           PrintingSystem &printing, double scaleFactor, QWidget *parent)
    : RegisteredWindow(parent, Qt::Window), m_company(company), m_prompts(prompts), m_windows(windows),
      m_printing(printing), m_owner(company.database->locks().newOwner()), m_scaleFactor(scaleFactor)
{
    // ShowJVList() and the GL/JVs/Post command ask the registry for this same name.
    setObjectName(QStringLiteral("frmJVs"));
    m_model = new JVListModel(*company.database, prompts, m_owner, this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // With editing off, Enter and double-click are free to open the JV of the row.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, columnWidth(c));
    setCentralWidget(m_grid);

    auto *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Print List..."), this, guarded(this, &JVListWindow::printList));
    file->addAction(QStringLiteral("Print Selected &JV..."), this,
                    guarded(this, &JVListWindow::printSelected));
    file->addAction(QStringLiteral("E&xit"), this, guarded(this, &QWidget::close));
    auto *records = menuBar()->addMenu(QStringLiteral("&Records"));
    QAction *newAction =
        records->addAction(QStringLiteral("&New"), this, guarded(this, &JVListWindow::newJV));
    QAction *editAction =
        records->addAction(QStringLiteral("&Edit"), this, guarded(this, &JVListWindow::editJV));
    QAction *deleteAction =
        records->addAction(QStringLiteral("&Delete"), this, guarded(this, &JVListWindow::deleteJV));
    QAction *copyAction =
        records->addAction(QStringLiteral("&Copy"), this, guarded(this, &JVListWindow::copyJV));
    QAction *findAction =
        records->addAction(QStringLiteral("&Find..."), this, guarded(this, &JVListWindow::findJV));
    findAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    records->addAction(QStringLiteral("&Post..."), this, guarded(this, &JVListWindow::postJVs));
    QAction *unpostAction = records->addAction(QStringLiteral("&Unpost Selected JV"), this,
                                               guarded([this] { m_model->showUnpostInformation(); }));
    auto *view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction *filterAction =
        view->addAction(QStringLiteral("&Filter..."), this, guarded(this, &JVListWindow::filterJVs));
    filterAction->setCheckable(true);
    // showList() and filterJVs() look the action up by this name. If the names differ, they skip
    // the tick without any error.
    filterAction->setObjectName(QStringLiteral("mnuFilter"));
    auto *sort = view->addMenu(QStringLiteral("&Sort by"));
    auto *period = sort->addMenu(QStringLiteral("&Period"));
    auto *orders = new QActionGroup(this);
    // One action group spans the Period submenu and the JV no. item, so a single order is ticked
    // across both menus. The inner handler copies `order` because it runs long after this
    // constructor has returned. After sorting, the first row becomes current.
    const auto addOrder = [&](QMenu *menu, const QString &text, JVListModel::Order order) {
        QAction *a = menu->addAction(text, this, guarded([this, order] {
                                         m_model->setOrder(order);
                                         m_grid->setCurrentIndex(m_model->index(0, 0));
                                     }));
        a->setCheckable(true);
        // Ticking from code emits no triggered(), so building the menu does not sort the list.
        a->setChecked(order == JVListModel::Order::PeriodDescending);
        orders->addAction(a);
    };
    addOrder(period, QStringLiteral("&Descending"), JVListModel::Order::PeriodDescending);
    addOrder(period, QStringLiteral("&Ascending"), JVListModel::Order::PeriodAscending);
    addOrder(sort, QStringLiteral("&JV no."), JVListModel::Order::Number);
    QAction *refresh =
        view->addAction(QStringLiteral("&Refresh"), this, guarded([this] { m_model->reload(); }));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    auto *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("JVs &Help"), this, guarded([] { openHelpTopic(320); }));

    auto *bar = addToolBar(QStringLiteral("JVs"));
    bar->setMovable(false);
    bar->addAction(QStringLiteral("New"), this, guarded(this, &JVListWindow::newJV));
    bar->addAction(QStringLiteral("Edit"), this, guarded(this, &JVListWindow::editJV));
    bar->addAction(QStringLiteral("Delete"), this, guarded(this, &JVListWindow::deleteJV));
    bar->addAction(QStringLiteral("Copy"), this, guarded(this, &JVListWindow::copyJV));
    bar->addAction(QStringLiteral("Filter"), this, guarded(this, &JVListWindow::filterJVs));
    bar->addAction(QStringLiteral("Find"), this, guarded(this, &JVListWindow::findJV));

    // The grid builds its context menu from its own actions. New, Edit, Delete and Copy are the
    // menu bar's action objects, while Unpost and Print have separate ones with shorter texts that
    // lead to the same handlers.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *unpostItem = new QAction(QStringLiteral("Unpost"), m_grid);
    guardedConnect(unpostItem, &QAction::triggered, unpostAction, &QAction::trigger);
    auto *printItem = new QAction(QStringLiteral("Print..."), m_grid);
    guardedConnect(printItem, &QAction::triggered, this, &JVListWindow::printSelected);
    m_grid->addActions({newAction, editAction, deleteAction, copyAction, unpostItem, printItem});
    guardedConnect(m_grid, &QTableView::doubleClicked, this, &JVListWindow::editJV);
    onEnter(m_grid, [this] { editJV(); });

    // As wide as the columns, with the grid's frame and scroll bar.
    int width = 2 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_model->columnCount(); ++c)
        width += columnWidth(c);
    resize(width, 400);
    // Twelve rows the first time; a double-click on the button bar brings
    // that size back.
    new FirstSize(this, m_grid, 12, bar);
    // From here on ShowJVList() can find this window and reuse it; the destructor takes it out
    // again.
    m_windows.add(this);
}

JVListWindow::~JVListWindow()
{
    m_windows.remove(this);
    m_company.database->locks().releaseOwner(m_owner);
}

// Brings the list up as if newly opened: no filter, first row current. The filter is cleared
// before the caption is read from the model, so that the title is taken from the unfiltered list.
// A minimized window is restored first, since show() alone would leave it minimized.
void JVListWindow::showList()
{
    m_model->setFilter({});
    // Changing the tick emits no triggered(), so the filter dialog does not open here.
    if (QAction *f = findChild<QAction *>(QStringLiteral("mnuFilter"))) f->setChecked(false);
    setWindowTitle(m_model->caption());
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    m_grid->setCurrentIndex(m_model->index(0, 0));
}

// JV windows opened from this list call this through onShowInList. The list is read again first,
// because a new JV has no row before that. A negative row means the JV is not listed, and the
// current row is then not set.
void JVListWindow::moveToJV(int jvId)
{
    try {
        m_model->reload();
        if (const int row = m_model->rowOf(jvId); row >= 0) m_grid->setCurrentIndex(m_model->index(row, 0));
    } catch (const DbError &) {
        // Moving the list is a courtesy; the JV itself is saved.
    }
}

// Column 0 at a scale of 1.25 gives 62 * 1.25 = 77.5, rounded to 78 pixels; a header text that
// needs more room wins. kColumnWidths must have an entry for each column of the model, as the
// index is not checked here.
int JVListWindow::columnWidth(int column) const
{
    return std::max(int(std::lround(kColumnWidths[column] * m_scaleFactor)),
                    m_grid->horizontalHeader()->sectionSizeHint(column));
}

// Gives -1 when no cell is current. editJV() then starts a new JV, while copyJV() and
// printSelected() do nothing.
int JVListWindow::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// `start` loads or prepares the JV in the window's model before anything is visible. When it fails
// with a database error, the message is shown and the window deleted, so no empty window appears.
// After success the order is refresh, centre, show: the controls are filled from the model before
// the user sees them.
void JVListWindow::openJVWindow(const std::function<void(JVWindowModel &)> &start)
{
    auto *w = new JVWindow(*m_company.database, m_company.company, m_prompts, m_windows, *m_company.lookups,
                           m_scaleFactor);
    w->model().onShowInList = [this](int id) { moveToJV(id); };
    try {
        start(w->model());
    } catch (const DbError &e) {
        m_prompts.error(programTitle(), e.message());
        delete w;
        return;
    }
    w->refresh();
    centreOver(w, this);
    w->show();
}

void JVListWindow::newJV()
{
    openJVWindow([](JVWindowModel &jv) { jv.startNew(); });
}

void JVListWindow::editJV()
{
    const int row = currentRow();
    // Enter in an empty list therefore opens a new JV.
    if (row < 0) return newJV();
    // Only the ID is handed on, so the JV window loads the JV itself and does not depend on the
    // row staying where it is. The JVID must be set, because the optional is read without a test.
    const int id = *m_model->jvAt(row).integer(u"JVID");
    openJVWindow([id](JVWindowModel &jv) { jv.openExisting(id); });
}

void JVListWindow::deleteJV()
{
    m_model->deleteJV(currentRow());
}

void JVListWindow::copyJV()
{
    const int row = currentRow();
    if (row < 0) return;
    const Record source = m_model->jvAt(row);
    // A refusal is reported before any JV window is created.
    if (const QString refusal = JVListModel::copyRefusal(source); !refusal.isEmpty()) {
        m_prompts.error(programTitle(), refusal);
        return;
    }
    const int id = *source.integer(u"JVID");
    openJVWindow([id](JVWindowModel &jv) {
        // The busy cursor lasts as long as startCopy(). If that throws, the cursor is gone before
        // openJVWindow() catches the error and shows its message.
        const BusyCursor busy;
        jv.startCopy(id);
    });
}

void JVListWindow::filterJVs()
{
    JVsFilterDialog dialog(m_model->filter(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    m_model->setFilter(dialog.filter());
    if (QAction *f = findChild<QAction *>(QStringLiteral("mnuFilter")))
        f->setChecked(m_model->filter().active());
    setWindowTitle(m_model->caption());
    m_grid->setCurrentIndex(m_model->index(0, 0));
}

void JVListWindow::findJV()
{
    JVsFindDialog dialog(*m_model, this);
    // The row is a position in the list as it was searched, so it is used at once, before anything
    // reloads or sorts the model.
    if (dialog.exec() == QDialog::Accepted && dialog.foundRow() >= 0)
        m_grid->setCurrentIndex(m_model->index(dialog.foundRow(), 0));
}

// Returns whether posting succeeded. The list is read again only then; after Cancel or a failed
// run it stays as it was.
bool JVListWindow::postJVs()
{
    JVsPostDialog dialog(*m_company.database, m_prompts, m_windows, this);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok) m_model->reload();
    return ok;
}

void JVListWindow::printList()
{
    if (!PrinterInstalled(m_printing)) return requirePrinterOrSay();
    // The hook gets the list's index name, filter condition and parameters together: the
    // parameters belong to that condition and must go with it. Without a hook nothing is printed.
    if (printListHook)
        printListHook(*m_company.database, m_model->indexName(), m_model->filter().sql(),
                      m_model->filter().params());
}

void JVListWindow::printSelected()
{
    const int row = currentRow();
    if (row < 0) return;
    if (!PrinterInstalled(m_printing)) return requirePrinterOrSay();
    if (printJVHook) printJVHook(*m_company.database, *m_model->jvAt(row).integer(u"JVID"));
}

// Called when no printer is installed. requirePrinter() reports that by throwing, and the text of
// the error becomes the message to the user.
void JVListWindow::requirePrinterOrSay()
{
    try {
        requirePrinter(m_printing);
    } catch (const ShellError &e) {
        m_prompts.error(programTitle(), e.message());
    }
}

// Nothing here keeps the window open: after posting, after Cancel in the posting dialog, or after
// a database error has been shown, the close is accepted.
void JVListWindow::closeEvent(QCloseEvent *event)
{
    // Unposted JVs: the posting dialog is offered before the list goes.
    try {
        if (JVPosting(*m_company.database, m_owner).countUnposted() > 0) postJVs();
    } catch (const DbError &e) {
        m_prompts.error(programTitle(), e.message());
    }
    event->accept();
    hide();
}

// Keeps to one list window. An existing one is reloaded and shown again, with the hooks and scale
// it was created with; a new one gets its hooks before it is shown. The hooks hold `prompts` and
// `printing` by reference, so both must outlive the window.
void ShowJVList(CompanyContext &company, Prompts &prompts, WindowRegistry &windows, PrintingSystem &printing,
                QWidget *parent, double scaleFactor)
{
    // The cast gives null both when nothing is registered under the name and when the window is of
    // another type; a new list is created in either case.
    auto *list = dynamic_cast<JVListWindow *>(windows.find(QStringLiteral("frmJVs")));
    if (!list) {
        list = new JVListWindow(company, prompts, windows, printing, scaleFactor, parent);
        // The JV reports take the list's own order and filter.
        list->printListHook = [&prompts, &printing](Database &db, const QString &index, const QString &filter,
                                                    const QVariantMap &params) {
            showJVListReport(db, ListOrderFilter{index, filter, params}, prompts, printing);
        };
        list->printJVHook = [&prompts, &printing](Database &db, int jvId) {
            showJVReport(db, jvId, prompts, printing);
        };
    } else
        list->model().reload();
    // Runs on both paths, so a filter left from the last use is dropped here too.
    list->showList();
}

// Each command checks its access right first and returns without opening a window when the check
// fails.
void registerJournalWindows(AreaCommands &areas)
{
    areas.add(QStringLiteral("GL/JVs"), [](AreaEnvironment &env) {
        if (!Access(env.context, env.prompts).CheckAccess(QStringLiteral("JVs"), QStringLiteral("JVs")))
            return;
        ShowJVList(env.context, env.prompts, env.windows, env.printing, env.mainWindow, env.scaleFactor);
    });
    // One JV in its own window, by the JVID in the argument: GL History's
    // Source and JV, so it asks for the right that window asks for.
    areas.add(QStringLiteral("GL/JV"), [](AreaEnvironment &env) {
        if (!Access(env.context, env.prompts)
                 .CheckAccess(QStringLiteral("GLHistory"), QStringLiteral("GL History")))
            return;
        // Without an open company, lookups or an argument the command does nothing and says
        // nothing. The tests come before the pointers are used below.
        if (!env.companyOpen() || !env.context.lookups || !env.argument.isValid()) return;
        auto *w = new JVWindow(*env.context.database, env.context.company, env.prompts, env.windows,
                               *env.context.lookups, env.scaleFactor);
        // Follows the same steps as openJVWindow(), but there is no list behind this window, so
        // onShowInList is not set.
        try {
            w->model().openExisting(env.argument.toInt());
        } catch (const DbError &e) {
            env.prompts.error(programTitle(), e.message());
            delete w;
            return;
        }
        w->refresh();
        w->show();
    });
    // For windows that offer to post first (the general ledger report): the
    // JV list as the menu opens it, then its posting dialog when it lists any JV.
    areas.add(QStringLiteral("GL/JVs/Post"), [](AreaEnvironment &env) {
        if (!Access(env.context, env.prompts).CheckAccess(QStringLiteral("JVs"), QStringLiteral("JVs")))
            return;
        ShowJVList(env.context, env.prompts, env.windows, env.printing, env.mainWindow, env.scaleFactor);
        // ShowJVList() returns nothing, so the window is fetched from the registry. It has just
        // dropped its filter, so the row count is that of the unfiltered list.
        auto *list = dynamic_cast<JVListWindow *>(env.windows.find(QStringLiteral("frmJVs")));
        if (list && list->model().rowCount() > 0) list->postJVs();
    });
}

} // namespace kor
