/*
 * Shows one bank's book in a grid, with a choice of bank, a filter by period and dates, and ways
 * to import a statement, reconcile, print and export. The model holds the current bank, the filter
 * and the rows; the window passes the user's input to it and then calls showCaptions(), because
 * the title and the opening balance are not part of the grid. Callers bring the window up through
 * openOn(), which also fills the bank list. Statement lines and reconciliation are run as area
 * commands found by name, with the bank as their argument.
 */
#include "banking/ui/BankBookWindow.h"

#include "banking/BankReports.h"
#include "banking/ui/StatementImportDialog.h"
#include "common/AmountFormatter.h"
#include "database/OutputFile.h"
#include "reports/engine/ui/ReportPreview.h"
#include "session/Access.h"
#include "widgets/BusyCursor.h"
#include "widgets/GuardedConnect.h"
#include "widgets/HelpTopics.h"
#include "widgets/WindowPlacement.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace kor {

BankBookWindow::BankBookWindow(AreaEnvironment env, const AreaCommands &areas, PrintingSystem &printing,
                               QWidget *parent)
    : RegisteredWindow(parent, Qt::Window), m_env(env), m_areas(areas), m_printing(printing),
      m_model(*env.context.database, env.prompts)
{
    setObjectName(QStringLiteral("frmBankBook"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *top = new QHBoxLayout;
    m_bank = new QComboBox;
    m_bank->setObjectName(QStringLiteral("cboBank"));
    m_bank->setMinimumWidth(200);
    auto *bankLabel = new QLabel(tr("&Bank:"));
    bankLabel->setBuddy(m_bank);
    top->addWidget(bankLabel);
    top->addWidget(m_bank);
    // Makes one labelled filter field and adds it to the top row, so the order of the calls is the
    // order on screen. The field is taken as a reference to the pointer, which sets the member
    // itself, and Enter in it applies the whole filter.
    const auto edit = [&](const QString &caption, const QString &name, QLineEdit *&field, int width) {
        field = new QLineEdit;
        field->setObjectName(name);
        field->setMaximumWidth(width);
        auto *label = new QLabel(caption);
        label->setBuddy(field);
        top->addWidget(label);
        top->addWidget(field);
        guardedConnect(field, &QLineEdit::returnPressed, this, &BankBookWindow::applyFilter);
    };
    edit(tr("&Period:"), QStringLiteral("txtPeriod"), m_period, 80);
    edit(tr("Fro&m:"), QStringLiteral("txtFrom"), m_from, 100);
    edit(tr("&To:"), QStringLiteral("txtTo"), m_to, 100);
    auto *apply = new QPushButton(tr("&Apply"));
    auto *clear = new QPushButton(tr("&Clear"));
    top->addWidget(apply);
    top->addWidget(clear);
    top->addStretch();
    layout->addLayout(top);
    guardedConnect(apply, &QPushButton::clicked, this, &BankBookWindow::applyFilter);
    guardedConnect(clear, &QPushButton::clicked, this, &BankBookWindow::clearFilter);

    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("grdBankBook"));
    m_grid->setModel(&m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    // Widths by column number, in the model's order. They are set after setModel() because a
    // header has no sections to size before that.
    const int widths[] = {60, 80, 60, 50, 240, 100, 100, 90};
    for (int i = 0; i < int(std::size(widths)); ++i)
        m_grid->setColumnWidth(i, widths[i]);
    // The last column takes the space left over, so its own width gives way to the size of the
    // window.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid);

    auto *buttons = new QHBoxLayout;
    auto *import = new QPushButton(tr("&Import Statement..."));
    import->setObjectName(QStringLiteral("cmdImport"));
    auto *lines = new QPushButton(tr("&Statement Lines..."));
    lines->setObjectName(QStringLiteral("cmdLines"));
    // Built by another part of the banking area; absent, the button is too.
    lines->setVisible(m_areas.find(QStringLiteral("General/BankLines")) != nullptr);
    auto *reconcile = new QPushButton(tr("&Reconcile..."));
    reconcile->setObjectName(QStringLiteral("cmdReconcile"));
    auto *print = new QPushButton(tr("Pri&nt..."));
    buttons->addWidget(import);
    buttons->addWidget(lines);
    buttons->addWidget(reconcile);
    buttons->addStretch();
    buttons->addWidget(print);
    layout->addLayout(buttons);
    guardedConnect(import, &QPushButton::clicked, this, &BankBookWindow::importStatement);
    guardedConnect(lines, &QPushButton::clicked, this, &BankBookWindow::statementLines);
    guardedConnect(reconcile, &QPushButton::clicked, this, &BankBookWindow::reconcile);
    guardedConnect(print, &QPushButton::clicked, this, &BankBookWindow::print);
    setCentralWidget(central);

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Print..."), QKeySequence::Print, this, guarded(this, &BankBookWindow::print));
    file->addAction(tr("&Export..."), this, guarded(this, &BankBookWindow::exportFile));
    file->addSeparator();
    file->addAction(tr("E&xit"), this, guarded(this, &QWidget::close));
    QMenu *view = menuBar()->addMenu(tr("&View"));
    // Reads the rows again under the current bank and filter; the captions follow because the
    // opening balance may have changed too.
    view->addAction(tr("&Refresh"), QKeySequence(Qt::Key_F5), this, guarded([this] {
                        m_model.refresh();
                        showCaptions();
                    }));
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("Bank Book &Help"), this, guarded([] { openHelpTopic(425); }));
    m_status = new QLabel;
    statusBar()->addWidget(m_status);

    // activated comes from the user's choice only, not from setCurrentIndex(), so filling the list
    // in code does not set the bank again. The item's data is the bank's id, stored there by
    // showBanks().
    guardedConnect(m_bank, &QComboBox::activated, this, [this](int i) {
        m_model.setBank(m_bank->itemData(i).toInt());
        showCaptions();
    });
    resize(1100, 560);
    // Paired with the remove in the destructor, so that the list does not keep a pointer to a
    // window that is gone.
    m_env.windows.add(this);
}

BankBookWindow::~BankBookWindow()
{
    m_env.windows.remove(this);
}

void BankBookWindow::showBanks()
{
    // Clearing and filling the box changes its current index several times; the signals are held
    // back until the function returns.
    const QSignalBlocker block(m_bank);
    m_bank->clear();
    for (const BankRow &b : m_model.banks())
        m_bank->addItem(b.name, b.id);
    // findData() gives -1 for a bank no longer in the list, and the box then shows no choice.
    if (m_model.bankId()) m_bank->setCurrentIndex(m_bank->findData(*m_model.bankId()));
}

void BankBookWindow::showCaptions()
{
    setWindowTitle(m_model.caption());
    m_status->setText(tr("Opening balance %1").arg(AmountFormatter().cr(m_model.opening())));
}

void BankBookWindow::openOn(std::optional<int> bankId)
{
    const BusyCursor busy;
    // Without a bank from the caller the window stays on the one it has. This comes before
    // showBanks(), which selects the model's bank in the box.
    m_model.setBank(bankId ? bankId : m_model.bankId());
    showBanks();
    showCaptions();
    // show() alone would leave a minimised window minimised.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    m_grid->setFocus();
}

void BankBookWindow::applyFilter()
{
    const BusyCursor busy;
    // When the model does not take the filter, the captions stay as they are and the typed text
    // remains in the fields to be corrected.
    if (m_model.setFilter(m_period->text(), m_from->text(), m_to->text())) showCaptions();
}

void BankBookWindow::clearFilter()
{
    m_period->clear();
    m_from->clear();
    m_to->clear();
    // Clearing a field does not send returnPressed, so the model has to be told separately.
    m_model.clearFilter();
    showCaptions();
}

void BankBookWindow::importStatement()
{
    StatementImportDialog dialog(*m_env.context.database, m_env.prompts, m_model.bankId(), this);
    centreOver(&dialog, this);
    dialog.exec();
    // Done however the dialog was closed, as its result is not looked at; an import made in it
    // shows up at once.
    m_model.refresh();
    showCaptions();
}

void BankBookWindow::runWithBank(const QString &command)
{
    const AreaCommand *run = m_areas.find(command);
    // Without the command or a current bank this does nothing.
    if (!run || !m_model.bankId()) return;
    // A copy, so that the bank is the argument of this run only and the window's own environment
    // stays unchanged.
    AreaEnvironment env = m_env;
    env.argument = QVariant(*m_model.bankId());
    (*run)(env);
}

void BankBookWindow::statementLines()
{
    runWithBank(QStringLiteral("General/BankLines"));
}

void BankBookWindow::reconcile()
{
    runWithBank(QStringLiteral("General/BankRec"));
}

void BankBookWindow::print()
{
    if (!m_model.bankId()) return;
    Database &db = *m_env.context.database;
    const int bank = *m_model.bankId();
    const BankBookFilter filter = m_model.filter();
    // Bank and filter are captured by value, so the report keeps those in force when Print was
    // chosen, even if the window moves to another bank while the preview is open. The database is
    // captured by reference and must outlive the preview.
    showReportPreview(
        m_env.prompts, m_printing, [&db, bank, filter] { return bankBookReport(db, bank, filter, {}); },
        QStringLiteral("Bank Book"));
}

void BankBookWindow::exportFile()
{
    if (!m_model.bankId()) return;
    const QString path = QFileDialog::getSaveFileName(this, tr("Export"), QStringLiteral("BankBook.csv"),
                                                      tr("CSV files (*.csv)"));
    // An empty path means the user cancelled the file dialog.
    if (path.isEmpty()) return;
    const BusyCursor busy;
    CsvRows rows = bankBookCsv(*m_env.context.database, *m_model.bankId(), m_model.filter());
    // A negative result from writeCsv() is passed on as a failed write. writeOutputFile() returns
    // the reason as text, and an empty text means the file was written.
    const QString error = writeOutputFile(path, [&](QIODevice &out) { return writeCsv(out, rows) >= 0; });
    if (!error.isEmpty()) m_env.prompts.error(windowTitle(), tr("Unable to write '%1': %2").arg(path, error));
}

} // namespace kor
