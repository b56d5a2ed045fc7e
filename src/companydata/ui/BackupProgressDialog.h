// The copy routine's progress window, "Backing up database", shared by the
// Backup window and the backup on exit: a bar and a Cancel button.
#pragma once

#include <QProgressDialog>

namespace kor {

// A window-modal progress dialog over `parent`, shown at once, `steps` long.
QProgressDialog *newBackupProgress(QWidget *parent, int steps);

} // namespace kor
