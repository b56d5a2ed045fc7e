// The New Company Wizard window: two pages bound to NewCompanyWizard.
#pragma once

#include "session/Prompts.h"
#include "shell/NewCompanyWizard.h"

#include <QDialog>

// Declares a dialog in which forward() carries the input to the wizard and showPage() brings the
// wizard's state back to the widgets.
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QPushButton;

namespace kor {

class NewCompanyWizardDialog : public QDialog
{
public:
    NewCompanyWizardDialog(NewCompanyWizard &wizard, Prompts &prompts, QWidget *parent = nullptr);

private:
    void forward();
    void showPage();

    // The wizard and the prompts are borrowed, so both must outlive the dialog.
    NewCompanyWizard &m_wizard;
    Prompts &m_prompts;
    QStackedWidget *m_pages;
    QLineEdit *m_name;
    QLineEdit *m_address[3];
    QSpinBox *m_year;
    QPushButton *m_back;
    QPushButton *m_forward;
};

} // namespace kor
