/*
 * Lists the banks in a grid and offers to add, edit and delete them, import a statement and open a
 * bank's statement lines. The grid passes its current row to m_model, and the commands ask the
 * model, not the grid, which bank is meant. After a change showList() fills the grid again from
 * the model and puts the current row back. Statement lines are opened by the function given to the
 * constructor, so this window does not deal with that other window itself.
 */
#include "banking/ui/BanksWindow.h"

#include "banking/ui/BankDialog.h"
#include "banking/ui/StatementImportDialog.h"
#include "session/Access.h"
#include "widgets/GuardedConnect.h"
#include "widgets/HelpTopics.h"
#include "widgets/WindowPlacement.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolBar>

namespace kor {

// openLines may be empty; the Statement Lines entries are then left off both the toolbar and the
// menu.
BanksWindow::BanksWindow(CompanyContext &company, Prompts &prompts, WindowRegistry &windows, QWidget *parent,
                         std::function<void(int)> openLines)
    : RegisteredWindow(parent, Qt::Window), m_company(company), m_prompts(prompts), m_windows(windows),
      m_model(*company.database, prompts), m_openLines(std::move(openLines))
{
    setObjectName(QStringLiteral("frmBanks"));
    setWindowTitle(tr("Banks"));

    QToolBar *tools = addToolBar(tr("Records"));
    tools->setMovable(false);
    tools->addAction(tr("New"), this, guarded(this, &BanksWindow::newBank));
    tools->addAction(tr("Edit"), this, guarded(this, &BanksWindow::editBank));
    tools->addAction(tr("Delete"), this, guarded(this, &BanksWindow::deleteBank));
    tools->addSeparator();
    tools->addAction(tr("Import Statement"), this, guarded(this, &BanksWindow::importStatement));
    if (m_openLines)
        tools->addAction(tr("Statement Lines"), this, guarded(this, &BanksWindow::statementLines));

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Import Statement..."), this, guarded(this, &BanksWindow::importStatement));
    if (m_openLines)
        file->addAction(tr("Statement &Lines"), QKeySequence(Qt::CTRL | Qt::Key_L), this,
                        guarded(this, &BanksWindow::statementLines));
    file->addSeparator();
    file->addAction(tr("E&xit"), this, guarded(this, &QWidget::close));
    QMenu *records = menuBar()->addMenu(tr("&Records"));
    records->addAction(tr("&New"), QKeySequence(Qt::Key_Insert), this, guarded(this, &BanksWindow::newBank));
    records->addAction(tr("&Edit"), this, guarded(this, &BanksWindow::editBank));
    records->addAction(tr("&Delete"), this, guarded(this, &BanksWindow::deleteBank));
    QMenu *view = menuBar()->addMenu(tr("&View"));
    view->addAction(tr("&Refresh"), QKeySequence(Qt::Key_F5), this, guarded([this] {
                        m_model.refresh();
                        showList();
                    }));
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("Banks &Help"), this, guarded([] { openHelpTopic(420); }));

    m_grid = new QTableWidget(0, 4);
    m_grid->setObjectName(QStringLiteral("grdBanks"));
    m_grid->setHorizontalHeaderLabels({tr("Bank"), tr("GL Account"), tr("Currency"), tr("Account Number")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, 200);
    m_grid->setColumnWidth(1, 260);
    m_grid->setColumnWidth(2, 130);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Enter or a double click on a bank, depending on the platform's way of activating an item,
    // opens it for editing.
    guardedConnect(m_grid, &QTableWidget::activated, this, [this] { editBank(); });
    // Keeps the model's current row in step with the grid. Without this, currentBank() would go on
    // naming the earlier bank and the commands would act on that one.
    guardedConnect(m_grid, &QTableWidget::currentCellChanged, this,
                   [this](int row) { m_model.setCurrentRow(row); });
    setCentralWidget(m_grid);
    m_model.refresh();
    showList();
    resize(800, 320);
    m_windows.add(this);
}

// Takes the window out of the registry, so that the next lookup of "frmBanks" finds none and a new
// one is made.
BanksWindow::~BanksWindow()
{
    m_windows.remove(this);
}

// Fills all cells anew from the model's rows. The table owns its items and deletes the old one
// when setItem() replaces it.
void BanksWindow::showList()
{
    const std::vector<BankRow> &rows = m_model.rows();
    m_grid->setRowCount(int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row) {
        const BankRow &b = rows[size_t(row)];
        // Number and name are joined, as in "1010 - Cash"; a bank without a GL account gets an
        // empty cell and not a lone dash.
        const QString account =
            b.glAccount.isEmpty() ? QString() : b.glAccount + QStringLiteral(" - ") + b.glAccountName;
        const QString cells[] = {b.name, account, b.currencyName, b.accountNumber};
        for (int column = 0; column < 4; ++column)
            m_grid->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // A negative row means the model has no current bank, and the grid is then left as it is.
    if (m_model.currentRow() >= 0) m_grid->setCurrentCell(m_model.currentRow(), 0);
}

// Serves the first showing as well as later ones, and refreshes so that changes made elsewhere in
// the meantime appear.
void BanksWindow::reshow()
{
    m_model.refresh();
    showList();
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

// Opens the dialog for an existing bank, or for a new one when there is no id. A cancelled dialog
// leaves the list untouched.
void BanksWindow::openBank(std::optional<int> bankId)
{
    BankDialog dialog(*m_company.database, m_prompts, bankId, this);
    centreOver(&dialog, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The order matters: the refresh brings a newly stored bank into the rows, moveTo() can then
    // find it, and showList() makes the row chosen there current in the grid.
    m_model.refresh();
    if (dialog.model().bankId()) m_model.moveTo(*dialog.model().bankId());
    showList();
}

void BanksWindow::newBank()
{
    openBank(std::nullopt);
}

void BanksWindow::editBank()
{
    // When no bank is current this passes no id, which comes to the same as New.
    openBank(m_model.currentBank());
}

// The model removes its current bank; the list is filled again whether or not anything was
// removed.
void BanksWindow::deleteBank()
{
    m_model.remove();
    showList();
}

void BanksWindow::importStatement()
{
    // Statement lines are the Bank Book's: importing them needs its right.
    Access access(m_company, m_prompts);
    if (!access.CheckAccess(QStringLiteral("BankBook"), QStringLiteral("Bank Book"))) return;
    // The current bank goes along as the dialog's bank and may be none.
    StatementImportDialog dialog(*m_company.database, m_prompts, m_model.currentBank(), this);
    centreOver(&dialog, this);
    dialog.exec();
}

void BanksWindow::statementLines()
{
    // Does nothing without a current bank or without a function to open the lines.
    if (const std::optional<int> bank = m_model.currentBank(); bank && m_openLines) m_openLines(*bank);
}

// On an empty list there is no item to activate, so Enter on either key begins the first bank.
// Once there are rows, Enter is left to the usual handling.
void BanksWindow::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_grid->rowCount() == 0) {
        newBank();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace kor
