/*
 * Asks for a destination folder and runs the backup through its model while showing progress.
 * Accepting copies the typed folder into the model and calls ok(); the model reports back through
 * the busy and progress callbacks, which create, advance and remove the progress dialog. The
 * window closes only when ok() succeeds.
 */
#include "companydata/ui/BackupWindow.h"

#include "companydata/ui/BackupProgressDialog.h"
#include "widgets/BusyCursor.h"
#include "widgets/GuardedConnect.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace kor {

BackupWindow::BackupWindow(CompanyContext &company, WindowRegistry &windows, Prompts &prompts,
                           QWidget *parent)
    : QDialog(parent), m_model(company, windows, prompts)
{
    setObjectName(BackupModel::windowName());
    setWindowTitle(tr("Backup"));
    m_folder = new QLineEdit(m_model.folder);
    m_folder->setObjectName(QStringLiteral("editFolder"));
    m_folder->setMinimumWidth(320);
    auto *browse = new QPushButton(tr("&Browse..."));
    browse->setObjectName(QStringLiteral("btnBrowse"));
    guardedConnect(browse, &QPushButton::clicked, this, &BackupWindow::browse);
    auto *row = new QHBoxLayout;
    row->addWidget(m_folder);
    row->addWidget(browse);

    auto *ok = new QPushButton(tr("OK")), *cancel = new QPushButton(tr("Cancel"));
    ok->setObjectName(QStringLiteral("btnOK"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    ok->setDefault(true);
    // Keeps Enter on OK even while Browse has the focus; an auto-default button would take it
    // over.
    browse->setAutoDefault(false);
    guardedConnect(ok, &QPushButton::clicked, this, &QDialog::accept);
    guardedConnect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Backup to folder:")));
    layout->addLayout(row);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
    // Both callbacks capture this, which works because the model is a member of the window.
    m_model.busy = [this](bool on) { busy(on); };
    m_model.progress = [this](qint64 done, qint64 total) { return progress(done, total); };
}

void BackupWindow::browse()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, tr("Select folder to backup to"),
                                                             m_folder->text(), QFileDialog::ShowDirsOnly);
    // An empty result means the folder picker was cancelled, so the typed path stays.
    if (!chosen.isEmpty()) m_folder->setText(QDir::toNativeSeparators(chosen));
    m_folder->setFocus();
}

// Calls must come in pairs: true creates the progress dialog, false deletes it and clears the
// pointer that progress() tests.
void BackupWindow::busy(bool busy)
{
    if (busy) {
        m_progress = newBackupProgress(this, ProgressSteps);
    } else {
        delete m_progress;
        m_progress = nullptr;
    }
    showBusy(busy);
}

bool BackupWindow::progress(qint64 done, qint64 total)
{
    if (!m_progress) return true;
    // Multiplying before dividing keeps the fraction: 30 of 120 gives a quarter of ProgressSteps,
    // while 30 / 120 first would give 0. A zero total shows an empty bar.
    m_progress->setValue(total > 0 ? int(done * ProgressSteps / total) : 0);
    // The Cancel button is pressed between two steps of the copy.
    QCoreApplication::processEvents();
    // False tells the model that the user cancelled.
    return !m_progress->wasCanceled();
}

void BackupWindow::accept()
{
    m_model.folder = m_folder->text();
    const bool done = m_model.ok();
    // Shows the model's folder again, since ok() may have changed it, whether or not the backup
    // succeeded.
    m_folder->setText(m_model.folder);
    if (done) {
        QDialog::accept();
        return;
    }
    if (m_model.focusFolder()) m_folder->setFocus();
}

} // namespace kor
