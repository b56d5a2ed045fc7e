/*
 * Puts a new company's name, address and fiscal year into widgets and hands them to a
 * NewCompanyWizard, which decides the page changes, the button captions and the refusals. The
 * widgets are filled from the wizard once, in the constructor; after that the data flows the other
 * way, on each press of the forward button. showPage() reads the wizard's state again after a page
 * change, so the dialog keeps no page number of its own. It is accepted only when next() succeeds
 * from the Finish page.
 */
#include "shell/ui/NewCompanyWizardDialog.h"

#include "session/ProgramTexts.h"
#include "widgets/GuardedConnect.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kor {

NewCompanyWizardDialog::NewCompanyWizardDialog(NewCompanyWizard &wizard, Prompts &prompts, QWidget *parent)
    : QDialog(parent), m_wizard(wizard), m_prompts(prompts), m_pages(new QStackedWidget),
      m_name(new QLineEdit), m_year(new QSpinBox), m_back(new QPushButton(tr("< &Back"))),
      m_forward(new QPushButton)
{
    setObjectName(QStringLiteral("frmGettingStarted"));
    setWindowTitle(tr("New Company Wizard"));
    auto *company = new QWidget;
    auto *form = new QFormLayout(company);
    form->addRow(new QLabel(tr("Please enter your company information...")));
    m_name->setText(wizard.companyName);
    m_name->setMaxLength(40);
    m_name->setToolTip(tr("The name of your company"));
    form->addRow(tr("Company Name:"), m_name);
    // Only the first row has a label; the empty text keeps the other two boxes aligned under it.
    for (int i = 0; i < 3; ++i) {
        m_address[i] = new QLineEdit(wizard.address[i]);
        m_address[i]->setMaxLength(35);
        m_address[i]->setToolTip(tr("The address of your company"));
        form->addRow(i == 0 ? tr("Address:") : QString(), m_address[i]);
    }
    m_year->setRange(0, 9999);
    m_year->setValue(wizard.fiscalYear);
    m_year->setToolTip(tr("Current Fiscal Year: the calendar year of your last fiscal period"));
    form->addRow(tr("Fiscal Year:"), m_year);
    auto *finish =
        new QLabel(NewCompanyWizard::finishText() +
                   QStringLiteral("\n\nA sample chart of accounts will now be added. You can add, modify, "
                                  "or delete GL accounts to suit the needs of your company. "));
    finish->setWordWrap(true);
    m_pages->addWidget(company);
    m_pages->addWidget(finish);
    auto *cancel = new QPushButton(tr("Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    m_forward->setDefault(true);
    guardedConnect(m_forward, &QPushButton::clicked, this, &NewCompanyWizardDialog::forward);
    guardedConnect(m_back, &QPushButton::clicked, this, [this] {
        m_wizard.back();
        showPage();
    });
    guardedConnect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The forward button was created without a caption and gets it here, together with the state
    // of the Back button.
    showPage();
}

void NewCompanyWizardDialog::showPage()
{
    const bool first = m_wizard.page() == NewCompanyWizard::Page::Company;
    // The indexes follow the order of the addWidget() calls in the constructor: 0 is the company
    // form, 1 the finish text.
    m_pages->setCurrentIndex(first ? 0 : 1);
    m_back->setEnabled(m_wizard.backEnabled());
    m_forward->setText(m_wizard.forwardCaption());
    if (first) m_name->setFocus();
}

void NewCompanyWizardDialog::forward()
{
    // Copied on both pages: on the second one the hidden widgets still hold what was typed, so the
    // same values are written again.
    m_wizard.companyName = m_name->text();
    for (int i = 0; i < 3; ++i)
        m_wizard.address[i] = m_address[i]->text();
    m_wizard.fiscalYear = m_year->value();
    // Read before next(), which may move the wizard on; afterwards page() would no longer tell
    // which page was left.
    const bool finishing = m_wizard.page() == NewCompanyWizard::Page::Finish;
    try {
        if (auto refusal = m_wizard.next()) {
            m_prompts.error(programTitle(), refusal->message);
            (refusal->focus == NewCompanyWizard::Focus::FiscalYear ? static_cast<QWidget *>(m_year) : m_name)
                ->setFocus();
            return;
        }
    } catch (const DbError &e) {
        // A database failure neither accepts the dialog nor changes the page, so the user can
        // press the button again or cancel.
        m_prompts.error(programTitle(), e.message());
        return;
    }
    if (finishing)
        accept();
    else
        showPage();
}

} // namespace kor
