// "AutoCreate Financial Statement": asks which standard statement to generate.
#pragma once

#include "statements/AutoCreate.h"

#include <QDialog>

class QRadioButton;

namespace kor {

class FinancialStmtAutoDialog final : public QDialog
{
public:
    FinancialStmtAutoDialog(StatementKind preselected, QWidget *parent);
    StatementKind chosen() const;

private:
    QRadioButton *m_income;
    QRadioButton *m_balance;
};

} // namespace kor
