/*
 * Shows the statement lines of one bank in a grid and hands the user's commands to m_model, which
 * does the work on the lines. A command takes the selected rows, calls the model and then
 * showLines(), which rereads the records, renews the summary and status and puts the current row
 * back. The Show box narrows the lines by state through the same path. Importing and the JV list
 * go out to another dialog or area command. The window is entered in the registry at the end of
 * its constructor and taken out in its destructor.
 */
#include "banking/ui/BankLinesWindow.h"

#include "accounts/ui/AccountSearchDialog.h"
#include "banking/ui/StatementImportDialog.h"
#include "session/Access.h"
#include "widgets/GuardedConnect.h"
#include "widgets/HelpTopics.h"
#include "widgets/RecordsTableModel.h"
#include "widgets/WindowPlacement.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <set>

namespace kor {

BankLinesWindow::BankLinesWindow(const AreaEnvironment &env, AreaCommands &areas, int bankId, QWidget *parent)
    : RegisteredWindow(parent, Qt::Window), m_env(env), m_areas(areas),
      m_model(*env.context.database, env.prompts, bankId)
{
    // m_env is this window's own copy and openJVList() passes it on, so the argument this window
    // was opened with is dropped here; otherwise the JV list would receive it as its own.
    m_env.argument = {};
    // The bank id is part of the name, and the opener looks the window up by it: bank 7 has
    // "frmBankLines7". This is what keeps one window to a bank.
    setObjectName(nameFor(bankId));
    setWindowTitle(m_model.caption());

    QToolBar *tools = addToolBar(tr("Lines"));
    tools->setMovable(false);
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Import Statement..."), QKeySequence(Qt::CTRL | Qt::Key_O), this,
                    guarded(this, &BankLinesWindow::importStatement));
    file->addAction(tr("Open &JV List"), QKeySequence(Qt::CTRL | Qt::Key_J), this,
                    guarded(this, &BankLinesWindow::openJVList));
    file->addSeparator();
    file->addAction(tr("E&xit"), this, guarded(this, &QWidget::close));
    QMenu *lines = menuBar()->addMenu(tr("&Lines"));
    // Puts one and the same action in the menu and on the toolbar, so its shortcut is registered
    // once. The slot may be a member function or a lambda.
    const auto both = [&](const QString &text, const QKeySequence &key, auto slot) {
        QAction *a = lines->addAction(text, key, this, guarded(this, slot));
        tools->addAction(a);
        return a;
    };
    both(tr("&Match"), QKeySequence(Qt::CTRL | Qt::Key_M), &BankLinesWindow::match);
    both(tr("&Accept"), QKeySequence(Qt::CTRL | Qt::Key_Return), &BankLinesWindow::accept);
    both(tr("Accept All &Proposals"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
         &BankLinesWindow::acceptAllProposals);
    both(tr("&Choose Account..."), QKeySequence(Qt::Key_F4), &BankLinesWindow::chooseAccount);
    // ignore() needs to be told the direction, so the two commands wrap it in lambdas.
    both(tr("&Ignore"), QKeySequence(Qt::CTRL | Qt::Key_I), [this] { ignore(true); });
    both(tr("&Unignore"), QKeySequence(Qt::CTRL | Qt::Key_U), [this] { ignore(false); });
    tools->addSeparator();
    tools->addAction(tr("Import Statement"), this, guarded(this, &BankLinesWindow::importStatement));
    QMenu *view = menuBar()->addMenu(tr("&View"));
    view->addAction(tr("&Refresh"), QKeySequence(Qt::Key_F5), this, guarded([this] {
                        m_model.refresh();
                        showLines();
                    }));
    view->addAction(tr("&Show..."), QKeySequence(Qt::CTRL | Qt::Key_L), this,
                    guarded([this] { m_filter->setFocus(); }));
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("Statement Lines &Help"), QKeySequence(Qt::Key_F1), this,
                    guarded([] { openHelpTopic(421); }));

    auto *centre = new QWidget;
    auto *layout = new QVBoxLayout(centre);
    auto *top = new QHBoxLayout;
    auto *show = new QLabel(tr("&Show:"));
    m_filter = new QComboBox;
    m_filter->setObjectName(QStringLiteral("cboShow"));
    // The item data is the state's number, 0 to 4; -1 lies outside that range and stands for no
    // filter.
    m_filter->addItem(tr("All lines"), -1);
    for (int s = 0; s <= 4; ++s)
        m_filter->addItem(bankLineStateText(BankLineState(s)), s);
    show->setBuddy(m_filter);
    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    top->addWidget(show);
    top->addWidget(m_filter);
    top->addSpacing(16);
    top->addWidget(m_summary, 1);
    layout->addLayout(top);

    // The table model knows nothing of statement lines: each column gets a caption and a function
    // that asks m_model for the cell. The column number is captured by value because the loop
    // variable is gone when the cell is drawn.
    std::vector<RecordColumn> columns;
    for (int c = 0; c < BankLinesModel::ColumnCount; ++c)
        columns.push_back(
            {BankLinesModel::columnCaption(c), [this, c](const Record &r) { return m_model.cell(r, c); },
             c == BankLinesModel::Amount ? std::optional<Qt::Alignment>(Qt::AlignRight | Qt::AlignVCenter)
                                         : std::nullopt});
    m_rows = new RecordsTableModel(m_model.rows(), std::move(columns), this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("grdLines"));
    m_grid->setModel(m_rows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    m_grid->setColumnWidth(BankLinesModel::Date, 80);
    m_grid->setColumnWidth(BankLinesModel::Amount, 100);
    m_grid->setColumnWidth(BankLinesModel::Description, 230);
    m_grid->setColumnWidth(BankLinesModel::Payee, 160);
    m_grid->setColumnWidth(BankLinesModel::State, 80);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Enter accepts the line, as the Accept command does.
    guardedConnect(m_grid, &QTableView::activated, this, [this] { accept(); });
    layout->addWidget(m_grid);
    setCentralWidget(centre);
    // Connected after the box is filled, because the first addItem() already changes the current
    // index, and showLines() would then run before m_rows and m_grid exist.
    guardedConnect(m_filter, &QComboBox::currentIndexChanged, this, [this] {
        const int s = m_filter->currentData().toInt();
        m_model.setFilter(s < 0 ? std::nullopt : std::optional<BankLineState>(BankLineState(s)));
        showLines();
    });
    showLines();
    resize(int(900 * m_env.scaleFactor), int(480 * m_env.scaleFactor));
    m_env.windows.add(this);
}

// The registry must not keep a pointer to a window that is gone, or the next lookup by name would
// find it.
BankLinesWindow::~BankLinesWindow()
{
    m_env.windows.remove(this);
}

// Redraws after a change and returns to a position, not to a particular line: with keepRow 8 and 5
// rows loaded, min(8, 4) makes row 4 current. Callers that give no row go to the first.
void BankLinesWindow::showLines(int keepRow)
{
    m_model.rows().reread();
    m_summary->setText(m_model.summary());
    statusBar()->showMessage(m_model.status());
    // Rows are loaded in portions on demand, so a fresh set may still count 0 rows. The first
    // portion is fetched here, as there would otherwise be no row to make current.
    if (m_rows->rowCount() == 0 && m_rows->canFetchMore({})) m_rows->fetchMore({});
    const int rows = m_rows->rowCount();
    if (rows > 0) m_grid->setCurrentIndex(m_rows->index(std::min(keepRow, rows - 1), 0));
}

// Used for a new window and for one found again, so the records are refreshed first and the
// current row is kept. A minimized window has to be restored before it can come to the front.
void BankLinesWindow::reshow()
{
    m_model.refresh();
    showLines(m_grid->currentIndex().row());
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    m_grid->setFocus();
}

// The set removes duplicates and sorts the rows upwards, which chooseAccount() counts on when it
// goes back to the first of them. With nothing selected the current row stands in; with no current
// row either, the result is empty.
std::vector<int> BankLinesWindow::selectedRows() const
{
    std::set<int> rows;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
        rows.insert(index.row());
    if (rows.empty() && m_grid->currentIndex().isValid()) rows.insert(m_grid->currentIndex().row());
    return {rows.begin(), rows.end()};
}

void BankLinesWindow::match()
{
    m_model.match();
    showLines(m_grid->currentIndex().row());
}

void BankLinesWindow::accept()
{
    // The position is noted before the model works on the lines, so it does not depend on what
    // accepting does to the grid.
    const int row = m_grid->currentIndex().row();
    m_model.accept(selectedRows());
    showLines(row);
}

void BankLinesWindow::acceptAllProposals()
{
    m_model.acceptAllProposals();
    showLines(m_grid->currentIndex().row());
}

void BankLinesWindow::chooseAccount()
{
    // The rows are fixed before any dialog opens, so the account goes to the lines that were
    // selected when the command was given.
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return;
    GLAccountSearchDialog dialog(*m_env.context.database, this);
    dialog.setCaption(QStringLiteral("Find Account"), false);
    dialog.setOrder(AccountSearchOrder::Name);
    dialog.SetCurrentAccountID(0);
    dialog.centreOver(this);
    // An id of 0 or less counts as no choice, even when the dialog was closed with OK.
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenAccountID() <= 0) return;
    AccountKey key{dialog.ChosenAccountID()};
    // Each level the company keeps sub-accounts of is asked in turn, as the
    // JV window's Sub columns are; a cleared box leaves the level empty.
    Database &db = *m_env.context.database;
    for (int level = 1; level <= 3; ++level) {
        // A level whose table has no records is passed over and its part of the key stays as it
        // was. If only GLAcSub2 is empty, levels 1 and 3 are asked.
        if (db.recordCount(QStringLiteral("GLAcSub%1").arg(level)) == 0) continue;
        GLAccountSubSearchDialog sub(db, this);
        sub.setLevel(level);
        sub.SetCurrentSubAccount(std::nullopt);
        centreOver(&sub, this);
        // Cancelling at one level gives up the whole command. Nothing has been stored yet, since
        // the model is first called after the loop.
        if (sub.exec() != QDialog::Accepted) return;
        (level == 1   ? key.SubAccount1ID
         : level == 2 ? key.SubAccount2ID
                      : key.SubAccount3ID) = sub.ChosenSubAccount();
    }
    m_model.acceptWithAccount(rows, key);
    showLines(rows.front());
}

void BankLinesWindow::ignore(bool ignore)
{
    // Noted beforehand for the same reason as in accept().
    const int row = m_grid->currentIndex().row();
    m_model.ignore(selectedRows(), ignore);
    showLines(row);
}

void BankLinesWindow::importStatement()
{
    // Statement lines are the Bank Book's: importing them needs its right.
    Access access(m_env.context, m_env.prompts);
    if (!access.CheckAccess(QStringLiteral("BankBook"), QStringLiteral("Bank Book"))) return;
    StatementImportDialog dialog(*m_env.context.database, m_env.prompts, m_model.bankId(), this);
    centreOver(&dialog, this);
    dialog.exec();
    // Refreshed whatever way the dialog was closed; the view then starts again at the first row.
    m_model.refresh();
    showLines();
}

void BankLinesWindow::openJVList()
{
    if (const AreaCommand *open = m_areas.find(QStringLiteral("GL/JVs"))) {
        // The command takes its environment by a reference it may write to, so it gets a copy and
        // m_env stays as it is.
        AreaEnvironment env = m_env;
        (*open)(env);
    }
}

} // namespace kor
