// frmImport, "Import Data from a Previous Version": the old folder box,
// Browse, OK/Cancel and the status bar's progress and text, bound to the
// ImportModel.
#pragma once

#include "companydata/ImportModel.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kor {

class ImportWindow : public QDialog
{
public:
    // `scaleFactor` not 1 lets the progress bar take its panel's width.
    ImportWindow(CompanyContext &company, WindowRegistry &windows, Prompts &prompts, double scaleFactor = 1.0,
                 QWidget *parent = nullptr);
    ImportModel &model() { return m_model; }
    QLineEdit *folderBox() const { return m_folder; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *statusText() const { return m_status; }
    void accept() override;

private:
    void browse();
    void showState();

    ImportModel m_model;
    QLineEdit *m_folder = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace kor
