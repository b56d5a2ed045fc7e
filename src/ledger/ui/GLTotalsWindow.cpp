/*
 * Shows GL totals per account in a grid whose first columns stay fixed, and opens the history or
 * budget of the current row through the area commands. The current row lives in two places, the
 * grid and the model: takeCurrent() copies it from grid to model before an action that relies on
 * it, and showCurrent() puts the model's row, caption and filter state back on screen. The filter
 * and find dialogs are made at first use and kept. Closing hides the window, so its model and
 * dialogs stay for the next opening.
 */
#include "ledger/ui/GLTotalsWindow.h"

#include "ledger/ExportName.h"
#include "widgets/HelpTopics.h"

#include "accounts/ui/AccountSearchDialog.h"
#include "ledger/ui/LedgerFilterDialogs.h"
#include "reports/ledger/GLTotalsReport.h"
#include "reports/ui/ListReports.h"
#include "session/Access.h"
#include "widgets/EnterKey.h"
#include "widgets/FirstSize.h"
#include "widgets/FixedColumnsTable.h"
#include "widgets/GuardedConnect.h"
#include "widgets/QtPrompts.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>

namespace kor {

namespace {

// The fixed columns are shaded light grey except in the selected row.
class ShadedTotals : public GLTotalsModel
{
public:
    using GLTotalsModel::GLTotalsModel;
    // Answers just the background of the fixed columns itself; other roles and columns get the
    // base model's answer.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole && index.column() < FixedColumns) return QColor(0xE0, 0xE0, 0xE0);
        return GLTotalsModel::data(index, role);
    }
};

} // namespace

GLTotalsWindow::GLTotalsWindow(AreaEnvironment env, const AreaCommands &areas, QWidget *parent)
    : RegisteredWindow(parent), m_env(env), m_areas(areas),
      m_model(new ShadedTotals(*env.context.database, env.prompts, this)),
      m_grid(new FixedColumnsTable(GLTotalsModel::FixedColumns, this))
{
    setObjectName(QStringLiteral("frmGLBalances"));
    // Closing must not destroy the object, since closeEvent() only hides it and it can be opened
    // again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->setModel(m_model);
    // Lets eventFilter() see key presses before the table does, which is how typing a letter
    // starts a search.
    m_grid->installEventFilter(this);
    // Wide enough for the design's width and for the texts the font draws.
    const int widths[] = {82, 231, 30, 93};
    const char *samples[] = {"0000-AAAAA", "", "2000", "9,999,999.99CR"};
    const QFontMetrics metrics = m_grid->fontMetrics();
    for (int c = 0; c < GLTotalsModel::ColumnCount; ++c) {
        // The arrays describe the first four columns, and the test on c keeps later ones from
        // reading past their end. Those share a design width of 78, which becomes 117 at a scale
        // factor of 1.5.
        const int design = int((c < 4 ? widths[c] : 78) * m_env.scaleFactor);
        const QString sample = QString::fromLatin1(c < 4 ? samples[c] : "999,999.99CR");
        const QString title = m_model->headerData(c, Qt::Horizontal).toString();
        const int width =
            std::max({design, metrics.horizontalAdvance(sample) + 12, metrics.horizontalAdvance(title) + 16});
        m_grid->setFixedPartColumnWidth(c, width);
    }
    setCentralWidget(m_grid);
    buildMenus();
    guardedConnect(m_grid, &QTableView::doubleClicked, this, &GLTotalsWindow::history);
    // The toolbar exists only after buildMenus(), so this lookup has to stay below that call.
    auto *bar = findChild<QToolBar *>();
    // Wide enough for the periods up to the company's default one; with none
    // set, for the whole year (as far as the screen allows).
    int period = m_env.context.company ? m_env.context.company->integer(u"DefaultPeriodPP").value_or(0) : 0;
    // A default period of 3 makes room for the fixed columns, one more and three periods; 0 or 13
    // is out of range and counts as 12.
    if (period < 1 || period > 12) period = 12;
    (new FirstSize(this, m_grid, 11, bar))->showColumns(GLTotalsModel::FixedColumns + 1 + period);
    m_env.windows.add(this);
}

GLTotalsWindow::~GLTotalsWindow()
{
    m_env.windows.remove(this);
}

void GLTotalsWindow::buildMenus()
{
    auto *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Print..."), this, guarded(this, &GLTotalsWindow::print));
    file->addAction(QStringLiteral("&Export..."), this, guarded(this, &GLTotalsWindow::exportFile));
    file->addAction(QStringLiteral("E&xit"), this, guarded(this, &QWidget::close));
    auto *records = menuBar()->addMenu(QStringLiteral("&Records"));
    QAction *findAction = records->addAction(QStringLiteral("&Find..."), this, guarded([this] { find(); }));
    findAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    auto *view = menuBar()->addMenu(QStringLiteral("&View"));
    m_filterAction =
        view->addAction(QStringLiteral("&Filter..."), this, guarded(this, &GLTotalsWindow::filter));
    m_filterAction->setCheckable(true);
    auto *sort = view->addMenu(QStringLiteral("&Sort by"));
    // An action group is exclusive by default, so choosing one order unticks the other.
    auto *orders = new QActionGroup(this);
    for (const auto &[text, order] :
         {std::pair{"&Account no.", GLTotalsOrder::AccountNo}, std::pair{"&Name", GLTotalsOrder::Name}}) {
        // The init-capture stores a copy of the loop's value, which the action needs long after
        // the loop has ended.
        QAction *a = sort->addAction(QString::fromLatin1(text), this, guarded([this, order = order] {
                                         m_model->setOrder(order);
                                         showCurrent();
                                     }));
        a->setCheckable(true);
        a->setChecked(order == m_model->order());
        orders->addAction(a);
    }
    auto *dataMenu = view->addMenu(QStringLiteral("&Data"));
    auto *datas = new QActionGroup(this);
    for (GLTotalsData data : {GLTotalsData::Auto, GLTotalsData::Balance, GLTotalsData::NetChange}) {
        QAction *a = dataMenu->addAction(dataMenuText(data), this, guarded([this, data] {
                                             // The row the user is on goes to the model before the
                                             // data choice changes, and showCurrent() then returns
                                             // to the row the model holds. Refresh below keeps the
                                             // same order.
                                             takeCurrent();
                                             m_model->chooseData(data);
                                             showCurrent();
                                         }));
        a->setCheckable(true);
        a->setChecked(data == m_model->data());
        datas->addAction(a);
    }
    QAction *budget =
        view->addAction(QStringLiteral("&Budget"), this, guarded(this, &GLTotalsWindow::budget));
    QAction *historyAction =
        view->addAction(QStringLiteral("&History"), this, guarded(this, &GLTotalsWindow::history));
    QAction *refresh = view->addAction(QStringLiteral("&Refresh"), this, guarded([this] {
                                           takeCurrent();
                                           m_model->refresh();
                                           showCurrent();
                                       }));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    auto *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("GL Totals &Help"), this, guarded([] { openHelpTopic(340); }));

    auto *bar = addToolBar(QStringLiteral("GL Totals"));
    bar->setMovable(false);
    bar->addAction(QStringLiteral("Filter"), this, guarded(this, &GLTotalsWindow::filter));
    bar->addAction(QStringLiteral("Find"), this, guarded([this] { find(); }));
    bar->addAction(QStringLiteral("History"), this, guarded(this, &GLTotalsWindow::history));
    // The fixed columns are drawn by a table of their own, so both tables need the actions or a
    // right click there would bring up no menu.
    for (QTableView *v : {static_cast<QTableView *>(m_grid), m_grid->fixedPart()}) {
        v->setContextMenuPolicy(Qt::ActionsContextMenu);
        v->addActions({budget, historyAction});
    }
    onEnter(m_grid, [this] { history(); });
}

void GLTotalsWindow::openOn(std::optional<int> glAccountId)
{
    m_model->resetForOpening();
    if (m_filterDialog) m_filterModel.reset();
    if (glAccountId) {
        const int row = m_model->rowOfAccount(*glAccountId);
        // An account without a row falls back to the first one: with five rows the result is row
        // 0, with none it is -1. When no account is given, the row left by resetForOpening()
        // stands.
        m_model->setCurrentRow(row >= 0 ? row : (m_model->rowCount() > 0 ? 0 : -1));
    }
    showCurrent();
}

void GLTotalsWindow::openFiltered(const GLTotalsFilter &filter)
{
    // The reset comes first so that it cannot undo the type and year set after it. Without a year
    // in the filter, the dialog's year stays as the reset left it.
    m_filterModel.reset();
    m_filterModel.setType(filter.accountType);
    if (filter.year) m_filterModel.year().setValue(*filter.year);
    m_model->setFilter(filter);
    showCurrent();
}

void GLTotalsWindow::takeCurrent()
{
    // With no current cell the model gets -1, which showCurrent() takes as nothing to select.
    m_model->setCurrentRow(m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1);
}

void GLTotalsWindow::showCurrent()
{
    m_filterAction->setChecked(m_model->filter().active());
    setWindowTitle(m_model->caption());
    const int row = m_model->currentRow();
    if (row >= 0) {
        // Keeps the current cell out of the columns hidden under the fixed part. With no current
        // index the column is -1 and the first scrolling column is used; a current column further
        // right is kept.
        const QModelIndex index =
            m_model->index(row, std::max(m_grid->currentIndex().column(), int(GLTotalsModel::FixedColumns)));
        m_grid->setCurrentIndex(index);
        m_grid->scrollTo(index);
    }
}

void GLTotalsWindow::filter()
{
    if (!m_filterDialog) m_filterDialog = new GLTotalsFilterDialog(m_filterModel, m_env.prompts, this);
    // Passed before every run of the dialog, because the company's year may have changed since it
    // was made. Without a company the model keeps the year it has.
    if (m_env.context.company)
        m_filterModel.setFiscalYear(m_env.context.company->integer(u"FiscalYear").value_or(0));
    // A cancelled dialog returns nothing and the rows stay; showCurrent() is still needed to
    // correct the tick flipped by the menu click.
    if (const std::optional<GLTotalsFilter> filter = m_filterDialog->run()) m_model->setFilter(*filter);
    showCurrent();
}

void GLTotalsWindow::find(QChar firstKey)
{
    if (!m_findDialog) m_findDialog = new GLAccountSearchDialog(*m_env.context.database, this);
    // The dialog is reused, so caption, condition, order, account and first key are set anew each
    // time and nothing is left over from the last search.
    m_findDialog->setCaption(QStringLiteral("Find Account"), false);
    const std::optional<int> type = m_model->filter().accountType;
    // Limits the search to the type the grid is filtered on: for type 3 the condition reads
    // (AccountType = 3).
    m_findDialog->setBaseFilter(type ? QStringLiteral("(AccountType = %1)").arg(*type) : QString());
    m_findDialog->setOrder(AccountSearchOrder::Name);
    m_findDialog->SetCurrentAccountID(0);
    m_findDialog->setFirstKey(firstKey);
    m_findDialog->centreOver(this);
    // Leaves before the model is touched, so a cancelled search or one without an account changes
    // nothing.
    if (m_findDialog->exec() != QDialog::Accepted || m_findDialog->ChosenAccountID() <= 0) return;
    takeCurrent();
    const int id = m_findDialog->ChosenAccountID();
    const QVariant name =
        m_env.context.database->lookup(u"GLAccnt", {QStringLiteral("GLAccountID")}, {id}, u"AccountName");
    // The grid moves only if the model reports that it found the account.
    if (m_model->foundAccount(id, name.toString())) showCurrent();
}

void GLTotalsWindow::history()
{
    takeCurrent();
    const GLTotalsRow *row = m_model->row(m_model->currentRow());
    const AreaCommand *open = m_areas.find(QStringLiteral("GL/History"));
    // Needs a current row as well as the command; on an empty grid it does nothing.
    if (!row || !open) return;
    AreaEnvironment env = m_env;
    QVariantMap argument{{QStringLiteral("GLAccountID"), row->GLAccountID}};
    // The year is added only if the row has one, so the receiver must allow for a map without
    // GLYear.
    if (row->GLYear) argument[QStringLiteral("GLYear")] = *row->GLYear;
    env.argument = argument;
    (*open)(env);
}

void GLTotalsWindow::budget()
{
    takeCurrent();
    const GLTotalsRow *row = m_model->row(m_model->currentRow());
    const AreaCommand *open = m_areas.find(QStringLiteral("GL/Budget"));
    if (!open) return;
    AreaEnvironment env = m_env;
    // Unlike history(), the budget also opens without a current row; the argument is then simply
    // the one already in m_env.
    if (row) env.argument = row->GLAccountID;
    (*open)(env);
}

void GLTotalsWindow::print()
{
    PrintingSystem &printing = m_env.printing;
    // The report is built from a copy of the rows on screen and their data choice, without a new
    // read of the database. The lambda refers to these locals, so it must not be called after
    // print() returns.
    const std::vector<GLTotalsRow> rows = m_model->rows();
    const GLTotalsData data = m_model->data();
    ReportSettings settings;
    settings.ScaleFactor = 1.0;
    showReportPreview(
        m_env.prompts, printing, [&] { return glTotalsReport(rows, data, settings); },
        QStringLiteral("GL Totals"));
}

void GLTotalsWindow::exportFile()
{
    QString selected;
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Export"), QStringLiteral("GLTotals.xls"),
                                     QStringLiteral("Excel files (*.xls);;Text files (*.txt)"), &selected);
    // The file dialog returns an empty path on Cancel.
    if (path.isEmpty()) return;
    // The row is handed to the model before the export and shown again after it, so the user stays
    // on the same line.
    takeCurrent();
    m_model->exportFile(exportPathOfType(path, selected));
    showCurrent();
}

bool GLTotalsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Starts a search on a single printable character typed without Ctrl. Typing c opens the
        // dialog with c as first key, while Enter (13), Esc (27) and the arrows, which have no
        // text, go on to the table.
        if (text.size() == 1 && text[0].unicode() > 27 && text[0].isPrint() &&
            !(key->modifiers() & Qt::ControlModifier)) {
            find(text[0]);
            // Marks the key as handled, otherwise the table would run its own keyboard search on
            // it too.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void GLTotalsWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    hide();
}

} // namespace kor
