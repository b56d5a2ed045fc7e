/*
 * Lists a company's users in a one-column grid and lets them be added, edited and deleted from the
 * toolbar, the menus, a context menu or the keyboard. SecurityModel holds the names and the
 * current row; the grid reports row changes to it, and showList() copies the model back into the
 * grid. Editing happens in a UserDialog that is shown without waiting for it, so its result comes
 * back through a callback.
 */
#include "shell/ui/SecurityWindow.h"

#include "shell/ui/UserDialog.h"
#include "widgets/GuardedConnect.h"
#include "widgets/HelpTopics.h"
#include "widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTableWidget>
#include <QToolBar>
#include <cmath>

namespace kor {

namespace {
// Width before scaling: at a factor of 1.5 the column becomes 351 pixels and the window 351 + 24 +
// 4 + 1 = 380.
constexpr int kColumnWidth = 234;
constexpr int kVisibleRows = 12;
} // namespace

SecurityWindow::SecurityWindow(CompanyContext &company, Prompts &prompts, WindowRegistry &windows,
                               double scaleFactor, QWidget *parent)
    : RegisteredWindow(parent, Qt::Window), m_company(company), m_prompts(prompts), m_windows(windows),
      m_scale(scaleFactor), m_model(company, prompts)
{
    // The opener in registerShellWindows() looks the window up by this same name, so the two must
    // stay in step.
    setObjectName(QStringLiteral("frmUsers"));
    setWindowTitle(tr("Security"));

    QToolBar *tools = addToolBar(tr("Records"));
    tools->setMovable(false);
    tools->setObjectName(QStringLiteral("tbrUsers"));
    tools->addAction(tr("New"), this, guarded(this, &SecurityWindow::newUser));
    tools->addAction(tr("Edit"), this, guarded(this, &SecurityWindow::editUser));
    tools->addAction(tr("Delete"), this, guarded(this, &SecurityWindow::deleteUser));
    // A double-click on the toolbar brings back the size of the first showing.
    tools->installEventFilter(this);

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("E&xit"), this, guarded(this, &QWidget::close));
    QMenu *records = menuBar()->addMenu(tr("&Records"));
    records->addAction(tr("&New"), this, guarded(this, &SecurityWindow::newUser));
    records->addAction(tr("&Edit"), this, guarded(this, &SecurityWindow::editUser));
    records->addAction(tr("&Delete"), this, guarded(this, &SecurityWindow::deleteUser));
    QMenu *view = menuBar()->addMenu(tr("&View"));
    view->addAction(tr("&Refresh"), QKeySequence(Qt::Key_F5), this, guarded([this] {
                        m_model.refresh();
                        showList();
                    }));
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("Security &Help"), this, guarded([] { openHelpTopic(470); }));

    m_grid = new QTableWidget(0, 1);
    m_grid->setObjectName(QStringLiteral("grdUsers"));
    m_grid->setHorizontalHeaderLabels({tr("User")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, int(std::lround(kColumnWidth * m_scale)));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // With this policy Qt builds the context menu from the grid's own actions, so the ones added
    // below need no menu code.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const auto &[caption, slot] :
         {std::pair{tr("New"), &SecurityWindow::newUser}, std::pair{tr("Edit"), &SecurityWindow::editUser},
          std::pair{tr("Delete"), &SecurityWindow::deleteUser}}) {
        auto *action = new QAction(caption, m_grid);
        guardedConnect(action, &QAction::triggered, this, slot);
        m_grid->addAction(action);
    }
    // Enter and a double-click both activate a row.
    guardedConnect(m_grid, &QTableWidget::activated, this, [this] { editUser(); });
    // Fires for changes made by showList() as well as by the user. With no current cell the row is
    // -1, and the model receives that too.
    guardedConnect(m_grid, &QTableWidget::currentCellChanged, this,
                   [this](int row) { m_model.setCurrentRow(row); });
    setCentralWidget(m_grid);

    showList();
    // Width: the column scaled, plus the scroll bar, the frame and one pixel per column line.
    const int width = int(std::lround(kColumnWidth * m_scale)) + int(std::lround(16 * m_scale)) + 4 + 1;
    const int rowHeight = m_grid->verticalHeader()->defaultSectionSize();
    // Added up from size hints, because the window has not been laid out yet and has no real
    // heights to ask for.
    const int height = menuBar()->sizeHint().height() + tools->sizeHint().height() +
                       m_grid->horizontalHeader()->sizeHint().height() + kVisibleRows * rowHeight + 4;
    m_firstSize = QSize(width, height);
    resize(m_firstSize);
    m_windows.add(this);
}

SecurityWindow::~SecurityWindow()
{
    // The registry holds a plain pointer to this window, so it must let go before the window is
    // gone.
    m_windows.remove(this);
}

void SecurityWindow::showList()
{
    const QStringList &names = m_model.userNames();
    // The rows must exist before items can be placed in them. Shrinking the grid can remove the
    // current row; Qt then picks another, and the currentCellChanged handler passes it to the
    // model before the model's row is read below.
    m_grid->setRowCount(int(names.size()));
    for (int row = 0; row < names.size(); ++row)
        m_grid->setItem(row, 0, new QTableWidgetItem(names[row]));
    // A negative row means that no user is current, and the grid's selection is then left alone.
    if (m_model.currentRow() >= 0) m_grid->setCurrentCell(m_model.currentRow(), 0);
}

// Used for a newly built window as well as a hidden one. The list is read before row 0 is chosen,
// so that the row refers to the fresh list. A minimized window needs showNormal(), since show()
// alone would leave it minimized.
void SecurityWindow::reshow()
{
    m_model.refresh();
    m_model.setCurrentRow(0);
    showList();
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void SecurityWindow::openUser(const QString &userName)
{
    // The dialog gets this window's parent, not this window, as its parent and so may outlive it.
    // The guarded pointer turns null when this window is destroyed, and the callback then does
    // nothing.
    QPointer<SecurityWindow> self(this);
    auto *dialog = new UserDialog(
        m_company, m_prompts, m_windows, userName, m_scale,
        [self](const QString &stored) {
            if (!self) return;
            // The user is found again by name, since a new or renamed user may stand in another
            // row than before.
            self->m_model.moveTo(stored);
            self->showList();
            self->m_grid->setFocus();
        },
        parentWidget());
    dialog->setWindowFlag(Qt::Window);
    centreOver(dialog, this);
    dialog->show();
}

void SecurityWindow::newUser()
{
    // New takes the same path as Edit, with an empty name in place of a user's.
    openUser({});
}

void SecurityWindow::editUser()
{
    // The name comes from the model, not from the grid, so this relies on the currentCellChanged
    // handler keeping the model's row up to date.
    openUser(m_model.editTarget());
}

void SecurityWindow::deleteUser()
{
    m_model.remove();
    // Shown again whether or not a user was removed, as the outcome of remove() is not looked at
    // here.
    showList();
}

void SecurityWindow::keyPressEvent(QKeyEvent *event)
{
    // An empty grid activates nothing; Enter there acts as New.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_grid->rowCount() == 0) {
        editUser();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool SecurityWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QToolBar *>(watched)) {
        resize(m_firstSize);
        // Returning true ends the double-click here; the toolbar itself does not see it.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void SecurityWindow::closeEvent(QCloseEvent *event)
{
    // The Exit item and the title bar both arrive here through close(), so neither gets round this
    // check. Ignoring the event keeps the window on the screen.
    if (!m_model.canClose()) {
        event->ignore();
        return;
    }
    // Only hidden: the menu shows it again until the company changes.
    event->accept();
}

} // namespace kor
