/*
 * Lists GL history lines in a read-only grid over GLHistoryModel and builds the menus, toolbar and
 * keys that act on it. The two Show methods choose what is listed and set m_filterModel, which
 * feeds the filter dialog, alongside the filter of the grid's model. After a new filter or a
 * refresh, showFirst() brings the Filter tick, the caption and the current row into line. A JV is
 * opened through the shared area commands, with its id passed in a copy of the environment.
 */
#include "ledger/ui/GLHistoryWindow.h"

#include "ledger/ExportName.h"
#include "widgets/EnterKey.h"
#include "widgets/HelpTopics.h"

#include "ledger/ui/LedgerFilterDialogs.h"
#include "reports/ledger/GLHistoryReport.h"
#include "reports/ui/ListReports.h"
#include "session/ProgramTexts.h"
#include "widgets/FirstSize.h"
#include "widgets/GuardedConnect.h"
#include "widgets/QtPrompts.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>

namespace kor {

namespace {

// Gives 0 when no company is open or its FiscalYear has no value, so the caller need not test for
// either.
int currentFiscalYear(const AreaEnvironment &env)
{
    return env.context.company ? env.context.company->integer(u"FiscalYear").value_or(0) : 0;
}

} // namespace

GLHistoryWindow::GLHistoryWindow(AreaEnvironment env, const AreaCommands &areas, QWidget *parent)
    : RegisteredWindow(parent), m_env(env), m_areas(areas),
      m_model(new GLHistoryModel(*env.context.database, env.prompts, this)),
      m_filterModel(*env.context.database, env.prompts), m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("frmGLHistory"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    // Wide enough for the design's width and for the texts the font draws.
    const int widths[] = {52, 64, 52, 52, 220, 90, 90, 200};
    // One entry per column, as in widths, so a new model column needs an entry in both arrays. An
    // empty sample leaves the width to the design and the title.
    const char *samples[] = {"12/2004", "31 Mar 05",      "999999",     "GL JVR",
                             "",        "9,999,999.99CR", "0000-AAAAA", ""};
    const QFontMetrics metrics = m_grid->fontMetrics();
    // The widest of three wins: with a scale factor of 1.5 the first column gets at least 78
    // pixels (52 * 1.5), and more if its sample or title needs it.
    for (int c = 0; c < GLHistoryModel::ColumnCount; ++c)
        m_grid->setColumnWidth(
            c, std::max({int(widths[c] * m_env.scaleFactor),
                         metrics.horizontalAdvance(QString::fromLatin1(samples[c])) + 14,
                         metrics.horizontalAdvance(m_model->headerData(c, Qt::Horizontal).toString()) + 16}));
    setCentralWidget(m_grid);
    // Must come before FirstSize is made below, because findChild() can find the toolbar only once
    // buildMenus() has added it.
    buildMenus();
    (new FirstSize(this, m_grid, 12, findChild<QToolBar *>()))->showColumns(GLHistoryModel::ColumnCount);
    m_env.windows.add(this);
}

GLHistoryWindow::~GLHistoryWindow()
{
    m_env.windows.remove(this);
}

void GLHistoryWindow::buildMenus()
{
    auto *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Print..."), this, guarded(this, &GLHistoryWindow::print));
    file->addAction(QStringLiteral("&Export..."), this, guarded(this, &GLHistoryWindow::exportFile));
    file->addAction(QStringLiteral("E&xit"), this, guarded(this, &QWidget::close));
    auto *view = menuBar()->addMenu(QStringLiteral("&View"));
    m_filterAction =
        view->addAction(QStringLiteral("&Filter..."), this, guarded(this, &GLHistoryWindow::filter));
    // A click flips the tick of a checkable action by itself; filter() ends in showFirst(), which
    // sets it back to what the model's filter says.
    m_filterAction->setCheckable(true);
    QAction *source = view->addAction(QStringLiteral("&Source"), this, guarded([this] { openJV(true); }));
    QAction *jv = view->addAction(QStringLiteral("&JV"), this, guarded([this] { openJV(false); }));
    QAction *refresh = view->addAction(QStringLiteral("&Refresh"), this, guarded([this] {
                                           m_model->refresh();
                                           showFirst();
                                       }));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    auto *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("GL History &Help"), this, guarded([] { openHelpTopic(350); }));

    auto *bar = addToolBar(QStringLiteral("GL History"));
    bar->setMovable(false);
    bar->addAction(QStringLiteral("Filter"), this, guarded(this, &GLHistoryWindow::filter));
    // The grid's context menu is made of the grid's own actions, so Source and JV are the same
    // objects there as in the View menu.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_grid->addActions({source, jv});
    guardedConnect(m_grid, &QTableView::doubleClicked, this, [this] { openJV(true); });
    onEnter(m_grid, [this] { openJV(true); });
}

void GLHistoryWindow::showFirst()
{
    m_filterAction->setChecked(m_model->filter().active());
    setWindowTitle(m_model->caption());
    // An empty list has no row to select, so the current index is left as it is.
    if (m_model->rowCount() > 0) m_grid->setCurrentIndex(m_model->index(0, 0));
}

void GLHistoryWindow::ShowAllHistory()
{
    // Cleared along with the list, so that the filter dialog does not open on the settings of an
    // earlier filter.
    m_filterModel.reset();
    m_model->ShowAllHistory();
    showFirst();
}

void GLHistoryWindow::ShowAccountHistory(int glAccountId, std::optional<int> year, std::optional<int> period)
{
    const QString number =
        m_env.context.database
            ->lookup(u"GLAccnt", {QStringLiteral("GLAccountID")}, {glAccountId}, u"GLAccount")
            .toString();
    GLHistoryFilter filter = GLHistoryFilter::forAccount(glAccountId, number, year);
    // A period counts only within a year: a call with period 3 and no year leaves the filter's
    // period untouched.
    if (year) filter.period = period;
    // The same filter goes to the dialog's model and to the list, so the dialog opens on what the
    // grid shows.
    m_filterModel.load(filter);
    m_model->setFilter(filter);
    showFirst();
}

int GLHistoryWindow::currentRow() const
{
    // Returns -1 when no cell is current; callers must allow for that.
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

void GLHistoryWindow::filter()
{
    if (!m_filterDialog) m_filterDialog = new GLHistoryFilterDialog(m_filterModel, this);
    m_filterModel.setFiscalYear(currentFiscalYear(m_env));
    // Cancel returns no filter and the list keeps its old one. showFirst() still runs, to correct
    // the tick that the click has flipped.
    if (const std::optional<GLHistoryFilter> filter = m_filterDialog->run()) m_model->setFilter(*filter);
    showFirst();
}

void GLHistoryWindow::openJV(bool sourceOnly)
{
    const std::optional<int> id = m_model->jvToOpen(currentRow(), sourceOnly);
    const AreaCommand *open = m_areas.find(QStringLiteral("GL/JV"));
    if (!id || !open) return;
    // The id is set on a copy, so m_env does not carry it into later commands.
    AreaEnvironment env = m_env;
    env.argument = *id;
    (*open)(env);
}

void GLHistoryWindow::print()
{
    PrintingSystem &printing = m_env.printing;
    Database &db = *m_env.context.database;
    // The report lambda refers to this copy and to db, so it may be called only while print() is
    // still running.
    const GLHistoryFilter filter = m_model->filter();
    showReportPreview(
        m_env.prompts, printing, [&] { return glHistoryReport(db, filter, ReportSettings{}); },
        QStringLiteral("GL History"));
}

void GLHistoryWindow::exportFile()
{
    QString selected;
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Export"), QStringLiteral("GLHistory.xls"),
                                     QStringLiteral("Excel files (*.xls);;Text files (*.txt)"), &selected);
    if (path.isEmpty()) return;
    // Noted before the export so the same line can be made current again afterwards; -1 means
    // there was none to return to.
    const int row = currentRow();
    m_model->exportFile(exportPathOfType(path, selected));
    if (row >= 0) m_grid->setCurrentIndex(m_model->index(row, 0));
}

void GLHistoryWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    hide();
}

} // namespace kor
