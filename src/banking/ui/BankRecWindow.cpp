/*
 * Lets the user tick a bank's records against a statement and finish or undo the reconciliation.
 * The window holds the input fields, while m_model holds the state and is itself the grid's table
 * model. Typed text goes into the model, list() opens the records, and ticks by mouse, by Space or
 * by the two buttons go to the model too. The model reports back through its figuresChanged
 * callback, which runs showFigures() to renew the labels and the Finish and Undo buttons. openOn()
 * is the way in, for a new window as well as one already there.
 */
#include "banking/ui/BankRecWindow.h"

#include "reports/engine/ui/ReportPreview.h"
#include "widgets/BusyCursor.h"
#include "widgets/GuardedConnect.h"
#include "widgets/HelpTopics.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kor {

BankRecWindow::BankRecWindow(CompanyContext &company, Prompts &prompts, WindowRegistry &windows,
                             PrintingSystem &printing, QWidget *parent)
    : RegisteredWindow(parent, Qt::Window), m_prompts(prompts), m_windows(windows), m_printing(printing),
      m_model(*company.database, prompts)
{
    setObjectName(QStringLiteral("frmBankRec"));
    setWindowTitle(tr("Bank Reconciliation"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *top = new QHBoxLayout;
    auto *form = new QFormLayout;
    m_bank = new QComboBox;
    m_bank->setObjectName(QStringLiteral("cboBank"));
    m_bank->setMinimumWidth(220);
    m_date = new QLineEdit;
    m_date->setObjectName(QStringLiteral("txtStmtDate"));
    m_balance = new QLineEdit;
    m_balance->setObjectName(QStringLiteral("txtStmtBalance"));
    m_balance->setAlignment(Qt::AlignRight);
    form->addRow(tr("&Bank:"), m_bank);
    form->addRow(tr("Statement &date:"), m_date);
    form->addRow(tr("&Ending balance:"), m_balance);
    top->addLayout(form);
    auto *list = new QPushButton(tr("&List"));
    list->setObjectName(QStringLiteral("cmdList"));
    top->addWidget(list, 0, Qt::AlignBottom);
    top->addStretch();
    auto *figures = new QFormLayout;
    m_last = new QLabel;
    m_cleared = new QLabel;
    m_cleared->setObjectName(QStringLiteral("lblCleared"));
    m_difference = new QLabel;
    m_difference->setObjectName(QStringLiteral("lblDifference"));
    m_count = new QLabel;
    figures->addRow(tr("Last:"), m_last);
    figures->addRow(tr("Cleared balance:"), m_cleared);
    figures->addRow(tr("Difference:"), m_difference);
    figures->addRow(QString(), m_count);
    top->addLayout(figures);
    layout->addLayout(top);

    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("grdBankRec"));
    m_grid->setModel(&m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    const int widths[] = {60, 80, 60, 300, 100, 100};
    for (int i = 0; i < int(std::size(widths)); ++i)
        m_grid->setColumnWidth(i, widths[i]);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The grid would otherwise take Space for its own selection handling; the filter sees the key
    // first.
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid);

    auto *buttons = new QHBoxLayout;
    auto *tickAll = new QPushButton(tr("Tick &All"));
    auto *untickAll = new QPushButton(tr("&Untick All"));
    m_finish = new QPushButton(tr("&Finish"));
    m_finish->setObjectName(QStringLiteral("cmdFinish"));
    m_undo = new QPushButton(tr("Undo Las&t"));
    m_undo->setObjectName(QStringLiteral("cmdUndo"));
    auto *print = new QPushButton(tr("Pri&nt..."));
    buttons->addWidget(tickAll);
    buttons->addWidget(untickAll);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(m_undo);
    buttons->addWidget(m_finish);
    layout->addLayout(buttons);
    setCentralWidget(central);

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Print..."), QKeySequence::Print, this, guarded(this, &BankRecWindow::print));
    file->addSeparator();
    file->addAction(tr("E&xit"), this, guarded(this, &QWidget::close));
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("Bank Reconciliation &Help"), this, guarded([] { openHelpTopic(426); }));

    guardedConnect(list, &QPushButton::clicked, this, &BankRecWindow::list);
    guardedConnect(m_date, &QLineEdit::returnPressed, this, &BankRecWindow::list);
    guardedConnect(m_balance, &QLineEdit::returnPressed, this, &BankRecWindow::list);
    // textEdited comes from the user's typing and not from setText(), so showBank() can fill the
    // fields without writing back to the model.
    guardedConnect(m_balance, &QLineEdit::textEdited, this,
                   [this](const QString &t) { m_model.setBalanceText(t); });
    guardedConnect(m_date, &QLineEdit::textEdited, this,
                   [this](const QString &t) { m_model.setDateText(t); });
    guardedConnect(tickAll, &QPushButton::clicked, this, [this] { m_model.tickAll(true); });
    guardedConnect(untickAll, &QPushButton::clicked, this, [this] { m_model.tickAll(false); });
    guardedConnect(m_finish, &QPushButton::clicked, this, &BankRecWindow::finish);
    guardedConnect(m_undo, &QPushButton::clicked, this, &BankRecWindow::undo);
    guardedConnect(print, &QPushButton::clicked, this, &BankRecWindow::print);
    // A click ticks or unticks in the Cleared column alone; elsewhere it just moves the current
    // row.
    guardedConnect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == BankRecModel::ClearedColumn) m_model.toggle(i.row());
    });
    // activated comes from the user's choice and not from code that sets the index. The bank's id
    // is the item data, and the date, balance and figures are then shown anew from the model.
    guardedConnect(m_bank, &QComboBox::activated, this, [this](int i) {
        m_model.setBank(m_bank->itemData(i).toInt());
        showBank();
    });
    // The callback holds this window's pointer, so it has to be taken back before the window goes;
    // the destructor does that.
    m_model.figuresChanged = [this] { showFigures(); };
    resize(1000, 600);
    m_windows.add(this);
}

// m_model outlives the destructor's body, so the callback is removed first; a late change of
// figures can then no longer reach a window half torn down.
BankRecWindow::~BankRecWindow()
{
    m_model.figuresChanged = nullptr;
    m_windows.remove(this);
}

// Brings the bank list, both fields and the figures into line with the model, replacing what the
// fields held.
void BankRecWindow::showBank()
{
    {
        // Clearing and refilling moves the current index several times; the blocker keeps those
        // signals in and lets them through again at the end of this scope.
        const QSignalBlocker block(m_bank);
        m_bank->clear();
        for (const BankRow &b : m_model.banks())
            m_bank->addItem(b.name, b.id);
        if (m_model.bankId()) m_bank->setCurrentIndex(m_bank->findData(*m_model.bankId()));
    }
    m_date->setText(m_model.dateText());
    m_balance->setText(m_model.balanceText());
    showFigures();
}

// The model decides whether finishing and undoing are possible; the buttons follow it each time
// the figures are shown.
void BankRecWindow::showFigures()
{
    m_last->setText(m_model.lastText());
    m_cleared->setText(m_model.clearedText());
    m_difference->setText(m_model.differenceText());
    m_count->setText(m_model.countText());
    m_finish->setEnabled(m_model.canFinish());
    m_undo->setEnabled(m_model.canUndo());
}

void BankRecWindow::openOn(std::optional<int> bankId)
{
    // With bank 5 in the model, openOn(3) changes to bank 3, while openOn() with no id keeps bank
    // 5 and its entries. With no bank in the model yet, the empty id is passed on to setBank().
    if (bankId || !m_model.bankId()) m_model.setBank(bankId);
    showBank();
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    m_date->setFocus();
}

// Opens the records for the date and balance in the fields. When the model's open() refuses, the
// focus and the current row stay where they are, so the user can correct the entry.
void BankRecWindow::list()
{
    const BusyCursor busy;
    // Both texts are handed over again because text set by code sends no textEdited and may differ
    // from what the model last got.
    m_model.setDateText(m_date->text());
    m_model.setBalanceText(m_balance->text());
    if (!m_model.open()) return;
    m_grid->setFocus();
    // With the first row current, Space can start ticking at once.
    if (m_model.rowCount() > 0) m_grid->setCurrentIndex(m_model.index(0, 0));
}

// A false from the model leaves the figures on screen as they were; after a success the labels and
// buttons are renewed.
void BankRecWindow::finish()
{
    const BusyCursor busy;
    if (m_model.finish()) showFigures();
}

void BankRecWindow::undo()
{
    if (m_model.undo()) showFigures();
}

void BankRecWindow::print()
{
    // Without report data there is nothing to preview and the command ends quietly.
    std::optional<ReconReportData> data = m_model.reportData();
    if (!data) return;
    // The function given to the preview owns a copy of the data, so it needs neither this local
    // variable nor the model's later state.
    showReportPreview(
        m_prompts, m_printing, [data = *data] { return bankRecReport(data, {}); },
        QStringLiteral("Bank Reconciliation"));
}

// Handles a plain Space on the grid: with 10 rows and row 4 current, it toggles row 4 and makes
// row 5 current; on row 9 it toggles and stays.
bool BankRecWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Space with Shift, Ctrl or another modifier is left to the grid.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            const int row = m_grid->currentIndex().row();
            m_model.toggle(row);
            // Down to the next record, as a ticked statement is read line by line.
            if (row + 1 < m_model.rowCount()) m_grid->setCurrentIndex(m_model.index(row + 1, 0));
            // True ends the event here, so the grid does not act on the same Space as well.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kor
