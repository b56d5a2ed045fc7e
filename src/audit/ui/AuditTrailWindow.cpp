/*
 * Shows the audit trail as a grid of entries above a table with the changes of the current one.
 * The filter boxes, the menus and the toolbar act on the window's AuditTrailModel. Applying a
 * filter or refreshing resets the model, and the reset handler selects the first row and redraws
 * the detail, so those paths need not do it themselves. Print and export do not use the rows in
 * the grid: they read the database again under the model's filter. The window enters itself in the
 * WindowRegistry when built and leaves it when destroyed.
 */
#include "audit/ui/AuditTrailWindow.h"

#include "audit/AuditTrailReport.h"
#include "database/OutputFile.h"
#include "reports/engine/ui/ReportPreview.h"
#include "widgets/BusyCursor.h"
#include "widgets/GuardedConnect.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>

namespace kor {

// The model takes a reference to the company's database and reads its first page while the members
// are initialised, so the database must be open before the window is made. Qt::Window keeps this a
// window of its own even when it has a parent.
AuditTrailWindow::AuditTrailWindow(CompanyContext &company, Prompts &prompts, WindowRegistry &windows,
                                   PrintingSystem &printing, QWidget *parent)
    : RegisteredWindow(parent, Qt::Window), m_company(company), m_prompts(prompts), m_windows(windows),
      m_printing(printing), m_model(*company.database, prompts)
{
    setObjectName(QStringLiteral("frmAuditTrail"));
    setWindowTitle(tr("Audit Trail"));

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Print..."), this, guarded(this, &AuditTrailWindow::print));
    file->addAction(tr("&Export..."), this, guarded(this, &AuditTrailWindow::exportFile));
    file->addSeparator();
    file->addAction(tr("E&xit"), this, guarded(this, &QWidget::close));
    QMenu *view = menuBar()->addMenu(tr("&View"));
    view->addAction(tr("&Refresh"), QKeySequence(Qt::Key_F5), this, guarded([this] {
                        m_model.refresh();
                        showDetail();
                    }));
    view->addAction(tr("&Verify"), this, guarded(this, &AuditTrailWindow::verify));

    QToolBar *tools = addToolBar(tr("Audit Trail"));
    tools->setMovable(false);
    tools->addAction(tr("Print"), this, guarded(this, &AuditTrailWindow::print));
    tools->addAction(tr("Export"), this, guarded(this, &AuditTrailWindow::exportFile));
    tools->addAction(tr("Verify"), this, guarded(this, &AuditTrailWindow::verify));

    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("grdAuditLog"));
    m_grid->setModel(&m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(AuditTrailModel::Entry, 60);
    m_grid->setColumnWidth(AuditTrailModel::Time, 150);
    m_grid->setColumnWidth(AuditTrailModel::Operation, 170);
    // setModel gives the view a new selection model, so this connection has to come after it.
    guardedConnect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [this] { showDetail(); });
    // Connected after setModel, so the view has handled the reset itself, and cleared its current
    // row, before the first row is chosen here. The explicit showDetail covers an empty list,
    // where no row becomes current and old details would otherwise stay.
    guardedConnect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_model.rowCount() > 0) m_grid->setCurrentIndex(m_model.index(0, 0));
        showDetail();
    });

    m_detail = new QTableWidget(0, 3);
    m_detail->setObjectName(QStringLiteral("grdAuditDetail"));
    m_detail->setHorizontalHeaderLabels({tr("Field"), tr("Before"), tr("After")});
    m_detail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_detail->verticalHeader()->hide();
    m_detail->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(m_grid);
    split->addWidget(m_detail);
    // Extra height is shared three to two between the entries and the detail.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(filterBar());
    layout->addWidget(split, 1);
    setCentralWidget(central);
    m_status = new QLabel;
    statusBar()->addWidget(m_status, 1);

    resize(980, 640);
    // The model's first read was over before the reset handler was connected, so the first row is
    // chosen by hand. This fires showDetail, which writes to m_detail and m_status; both must
    // exist by now.
    if (m_model.rowCount() > 0) m_grid->setCurrentIndex(m_model.index(0, 0));
    showDetail();
    m_windows.add(this);
}

// Pairs with the add at the end of the constructor, so the registry does not keep a pointer to a
// destroyed window.
AuditTrailWindow::~AuditTrailWindow()
{
    m_windows.remove(this);
}

QWidget *AuditTrailWindow::filterBar()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Adds a label and its edit box to the row and returns the box for its member. Enter in any of
    // the boxes applies the whole set of filters, as the Filter button does.
    const auto field = [&](const QString &caption, const QString &name, int width) {
        auto *edit = new QLineEdit;
        edit->setObjectName(name);
        edit->setFixedWidth(width);
        guardedConnect(edit, &QLineEdit::returnPressed, this, &AuditTrailWindow::filter);
        row->addWidget(new QLabel(caption));
        row->addWidget(edit);
        return edit;
    };
    m_since = field(tr("Since:"), QStringLiteral("editSince"), 90);
    m_since->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    m_user = field(tr("User:"), QStringLiteral("editUser"), 90);
    m_table = field(tr("Table:"), QStringLiteral("editTable"), 80);
    m_jv = field(tr("JV:"), QStringLiteral("editJV"), 60);
    m_period = field(tr("Period:"), QStringLiteral("editPeriod"), 60);
    m_period->setPlaceholderText(QStringLiteral("P/YYYY"));
    auto *apply = new QPushButton(tr("&Filter"));
    guardedConnect(apply, &QPushButton::clicked, this, &AuditTrailWindow::filter);
    row->addWidget(apply);
    row->addStretch(1);
    return bar;
}

void AuditTrailWindow::filter()
{
    const BusyCursor busy;
    // The result is not needed: a refused filter has already been reported by the model and causes
    // no reset, so the grid and its current row stay, while an accepted one updates the window
    // through the reset handler.
    m_model.applyFilter(m_since->text(), m_user->text(), m_table->text(), m_jv->text(), m_period->text());
}

void AuditTrailWindow::showDetail()
{
    // With no current row the index gives -1 and the entry is null; the table is then emptied and
    // the status text cleared.
    const AuditEntry *e = m_model.entry(m_grid->currentIndex().row());
    const std::vector<AuditChange> changes = e ? AuditTrailModel::changes(*e) : std::vector<AuditChange>{};
    // Shrinking the table deletes the surplus items, and setItem below replaces and deletes those
    // that remain. The table owns the new items.
    m_detail->setRowCount(int(changes.size()));
    for (int i = 0; i < int(changes.size()); ++i) {
        const AuditChange &c = changes[size_t(i)];
        m_detail->setItem(i, 0, new QTableWidgetItem(c.field));
        m_detail->setItem(i, 1, new QTableWidgetItem(c.before));
        m_detail->setItem(i, 2, new QTableWidgetItem(c.after));
    }
    // User and program are filled in by one call with two arguments, so a user name that contains
    // something like "%3" is not itself taken for a place to fill.
    m_status->setText(e ? tr("Entry %1 by %2 with %3").arg(e->seq).arg(e->user, e->program) : QString());
}

void AuditTrailWindow::print()
{
    Database &db = *m_company.database;
    // Copied into the function below, so the report keeps the filter in force when Print was
    // chosen, even if another is applied later. It is the applied filter, not text typed since,
    // and the report covers all matching entries, not just those the grid has read so far.
    const AuditFilter filter = m_model.filter();
    showReportPreview(
        m_prompts, m_printing, [&db, filter] { return auditTrailReport(db, filter, {}); },
        QStringLiteral("Audit Trail"));
}

void AuditTrailWindow::exportFile()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Export"), QStringLiteral("AuditTrail.csv"),
                                                      tr("CSV files (*.csv)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    // Set only after the dialog has closed, so that the user does not choose a file under the busy
    // cursor.
    const BusyCursor busy;
    CsvRows rows = auditTrailCsv(*m_company.database, m_model.filter());
    // The entries are read while the file is being written. A negative count from writeCsv is
    // passed on as failure, and an empty text from writeOutputFile means success.
    const QString error = writeOutputFile(path, [&](QIODevice &out) { return writeCsv(out, rows) >= 0; });
    if (!error.isEmpty()) m_prompts.error(windowTitle(), tr("Unable to write '%1': %2").arg(path, error));
}

void AuditTrailWindow::verify()
{
    const BusyCursor busy;
    // The result stays in the status bar only until the next showDetail, for instance when another
    // row is selected.
    m_status->setText(m_model.verify());
}

// Brings an existing window back with fresh entries. The filter in force is kept, but the refresh
// moves the current row to the first entry.
void AuditTrailWindow::reshow()
{
    m_model.refresh();
    // show alone would leave a minimised window minimised.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

} // namespace kor
