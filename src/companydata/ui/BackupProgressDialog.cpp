/*
 * Builds the progress dialog for a backup and hands it to the caller, who advances and finally
 * deletes it.
 */
#include "companydata/ui/BackupProgressDialog.h"

namespace kor {

QProgressDialog *newBackupProgress(QWidget *parent, int steps)
{
    const QString title = QProgressDialog::tr("Backing up database");
    auto *progress = new QProgressDialog(title, QProgressDialog::tr("Cancel"), 0, steps, parent);
    progress->setObjectName(QStringLiteral("frmBackupProgress"));
    progress->setWindowTitle(title);
    progress->setWindowModality(Qt::WindowModal);
    // With both off, reaching the last step neither resets nor hides the dialog.
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    progress->setMinimumDuration(0);
    progress->setMinimumWidth(320);
    progress->setValue(0);
    progress->show();
    return progress;
}

} // namespace kor
