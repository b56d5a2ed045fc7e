// frmBackupOptions, "Backup Options": three options in a row bound to the
// BackupOptionsModel; OK stores, Cancel and any other close discard.
#pragma once

#include "companydata/BackupOptionsModel.h"

#include <QDialog>

class QRadioButton;

namespace kor {

class BackupOptionsWindow : public QDialog
{
public:
    BackupOptionsWindow(CompanyContext &company, Prompts &prompts, QWidget *parent = nullptr);
    BackupOptionsModel &model() { return m_model; }
    void accept() override;

private:
    BackupOptionsModel m_model;
};

} // namespace kor
