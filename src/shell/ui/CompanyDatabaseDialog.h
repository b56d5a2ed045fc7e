// The Add New Company / Edit Company / Create Sample Data dialog: binds the
// two boxes and Browse to CompanyDatabaseModel.
#pragma once

#include "shell/CompanyDatabaseModel.h"

#include <QDialog>

class QLineEdit;

namespace kor {

class CompanyDatabaseDialog : public QDialog
{
public:
    CompanyDatabaseDialog(CompanyDatabaseModel &model, QWidget *parent = nullptr);
    void accept() override;

private:
    CompanyDatabaseModel &m_model;
    QLineEdit *m_name;
    QLineEdit *m_database;
};

} // namespace kor
