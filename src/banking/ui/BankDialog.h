// The bank dialog: name, GL account (Asset or Liability), currency and the
// account number the bank's statement files name. Modal; OK stores through
// the model and stays open on a refusal.
#pragma once

#include "banking/BanksModel.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace kor {

class BankDialog : public QDialog
{
public:
    BankDialog(Database &db, Prompts &prompts, std::optional<int> bankId, QWidget *parent = nullptr);
    BankEditModel &model() { return m_model; }
    void accept() override;

private:
    BankEditModel m_model;
    QLineEdit *m_name;
    QComboBox *m_account;
    QComboBox *m_currency;
    QLineEdit *m_number;
};

} // namespace kor
