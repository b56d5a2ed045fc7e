// frmBackup, "Backup": the folder box, Browse and OK bound to the
// BackupModel; a refusal, a failed or a cancelled copy keeps the window open.
#pragma once

#include "companydata/BackupModel.h"

#include <QDialog>

class QLineEdit;
class QProgressDialog;

namespace kor {

class BackupWindow : public QDialog
{
public:
    BackupWindow(CompanyContext &company, WindowRegistry &windows, Prompts &prompts,
                 QWidget *parent = nullptr);
    BackupModel &model() { return m_model; }
    QLineEdit *folderBox() const { return m_folder; }
    void accept() override;

private:
    void browse();
    void busy(bool busy);
    bool progress(qint64 done, qint64 total);

    static constexpr int ProgressSteps = 1000;

    BackupModel m_model;
    QLineEdit *m_folder = nullptr;
    QProgressDialog *m_progress = nullptr;
};

} // namespace kor
