// frmGLBudgetFilter, "GL Budget Filter": account type and year for the
// budget list, with the "All" year box.
#pragma once

#include "ledger/BudgetRows.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace kor {

class BudgetFilterDialog : public QDialog
{
public:
    // `fiscalYear` is where the year box starts when "All" is unchecked.
    BudgetFilterDialog(int fiscalYear, QWidget *parent = nullptr);
    BudgetListFilter filter() const;
    // Back to no type and "All".
    void reset();

    int exec() override;

private:
    QComboBox *m_type;
    QSpinBox *m_year;
    QCheckBox *m_all;
    int m_fiscalYear;
};

} // namespace kor
