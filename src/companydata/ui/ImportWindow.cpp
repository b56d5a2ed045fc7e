/*
 * Builds a fixed-size dialog in code and leaves the import itself to the model. OK reaches
 * accept(), which hands the folder text to the model, runs ok() and closes or stays by the
 * outcome. In the other direction the model calls its changed hook, which copies its state into
 * the widgets and lets them repaint.
 */
#include "companydata/ui/ImportWindow.h"

#include "widgets/BusyCursor.h"
#include "widgets/GuardedConnect.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace kor {

ImportWindow::ImportWindow(CompanyContext &company, WindowRegistry &windows, Prompts &prompts,
                           double scaleFactor, QWidget *parent)
    : QDialog(parent), m_model(company, windows, prompts)
{
    setObjectName(ImportModel::windowName());
    setWindowTitle(tr("Import Data from a Previous Version"));
    m_folder = new QLineEdit;
    m_folder->setObjectName(QStringLiteral("editFolder"));
    m_folder->setMinimumWidth(300);
    auto *browse = new QPushButton(tr("Browse..."));
    browse->setObjectName(QStringLiteral("btnBrowse"));
    // Dialog buttons are auto-default unless told otherwise; without this, Enter while Browse has
    // the focus would open the folder picker instead of pressing OK.
    browse->setAutoDefault(false);
    guardedConnect(browse, &QPushButton::clicked, this, &ImportWindow::browse);
    auto *row = new QHBoxLayout;
    row->addWidget(m_folder);
    row->addWidget(browse);
    auto *hint = new QLabel(tr("Example: %1").arg(QDir::toNativeSeparators(QDir::homePath() + "/Kor/Data1")));
    hint->setObjectName(QStringLiteral("lblExample"));
    hint->setEnabled(false);

    m_ok = new QPushButton(tr("OK"));
    m_cancel = new QPushButton(tr("Cancel"));
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_ok->setDefault(true);
    // accept() is virtual, so naming QDialog's still runs the override below.
    guardedConnect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    guardedConnect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *status = new QStatusBar;
    status->setSizeGripEnabled(false);
    // Room around the bar, so that no style draws it against the window's edge.
    status->setContentsMargins(6, 2, 6, 6);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setTextVisible(false);
    m_progress->setValue(0);
    m_progress->setMinimumHeight(m_progress->sizeHint().height());
    // At exactly 1.0 the bar keeps 150 pixels and the label takes the rest; at 1.25, say, both get
    // stretch 1 and share the width.
    if (scaleFactor == 1.0) m_progress->setFixedWidth(150);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("lblStatus"));
    status->addWidget(m_progress, scaleFactor == 1.0 ? 0 : 1);
    status->addWidget(m_status, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 4);
    body->addWidget(new QLabel(tr("Folder containing old database:")));
    body->addLayout(row);
    body->addWidget(hint);
    body->addLayout(buttons);
    layout->addLayout(body);
    layout->addWidget(status);
    // Must follow the filling of the layouts, since the size hint is computed from their contents.
    setFixedSize(sizeHint());

    // Repaints while ok() holds the GUI thread. Clicks and keys are held back here, not dropped,
    // so none can start a second run or close the window from inside this call.
    m_model.changed = [this] {
        showState();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_model.busy = showBusy;
}

void ImportWindow::showState()
{
    m_status->setText(m_model.statusText());
    // The range goes first: QProgressBar ignores a value outside its current range, so with an old
    // maximum of 10 a value of 30 would be lost.
    m_progress->setRange(0, m_model.progressMaximum());
    m_progress->setValue(m_model.progress());
    m_ok->setEnabled(m_model.buttonsEnabled());
    m_cancel->setEnabled(m_model.buttonsEnabled());
}

// The picker starts at the box's present folder; cancelling it returns an empty string, and the
// typed text stays.
void ImportWindow::browse()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, tr("Select a directory"), m_folder->text(),
                                                             QFileDialog::ShowDirsOnly);
    if (!chosen.isEmpty()) m_folder->setText(QDir::toNativeSeparators(chosen));
    m_folder->setFocus();
}

// Closes through the qualified QDialog calls, as a plain accept() would recurse. On StayOpen
// neither is called, so exec() goes on and the user can correct the folder.
void ImportWindow::accept()
{
    m_model.folder = m_folder->text();
    switch (m_model.ok()) {
    case ImportModel::Outcome::Imported:
        QDialog::accept();
        break;
    case ImportModel::Outcome::Cancelled:
        QDialog::reject();
        break;
    case ImportModel::Outcome::StayOpen:
        if (m_model.focusFolder()) m_folder->setFocus();
        break;
    }
}

} // namespace kor
