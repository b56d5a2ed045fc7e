/*
 * Asks which kind of statement to create, with one radio button for each kind. The constructor
 * checks the preselected one, and chosen reads the answer straight from the buttons, so no
 * separate state is kept. The dialog creates no statement itself.
 */
#include "statements/ui/FinancialStmtAutoDialog.h"
#include "widgets/GuardedConnect.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kor {

FinancialStmtAutoDialog::FinancialStmtAutoDialog(StatementKind preselected, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("AutoCreate Financial Statement"));
    auto *group = new QGroupBox(QStringLiteral("Statement Type"), this);
    // Both buttons have the group box as parent, which makes them exclusive: checking one clears
    // the other.
    m_income = new QRadioButton(QStringLiteral("Income Statement"), group);
    m_balance = new QRadioButton(QStringLiteral("Balance Sheet"), group);
    auto *options = new QVBoxLayout(group);
    options->addWidget(m_income);
    options->addWidget(m_balance);
    (preselected == StatementKind::BalanceSheet ? m_balance : m_income)->setChecked(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    guardedConnect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    guardedConnect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

StatementKind FinancialStmtAutoDialog::chosen() const
{
    // One button is checked from the start, so testing the balance sheet alone decides. This does
    // not tell whether the dialog was cancelled.
    return m_balance->isChecked() ? StatementKind::BalanceSheet : StatementKind::IncomeStatement;
}

} // namespace kor
