// frmPack, "Pack/Repair Tables": the text, the progress bar and OK/Cancel
// bound to the PackModel; the window closes when OK's work ends.
#pragma once

#include "companydata/PackModel.h"

#include <QDialog>

class QProgressBar;

namespace kor {

class PackWindow : public QDialog
{
public:
    PackWindow(CompanyContext &company, WindowRegistry &windows, Prompts &prompts, QWidget *parent = nullptr);
    PackModel &model() { return m_model; }
    QProgressBar *progressBar() const { return m_progress; }
    void accept() override;

private:
    PackModel m_model;
    QProgressBar *m_progress = nullptr;
};

} // namespace kor
