#include "shell/ui/WelcomeDialog.h"

#include "shell/ShellTexts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kor {

WelcomeDialog::WelcomeDialog(std::function<bool(bool)> chosen, QWidget *parent)
    : QDialog(parent), m_chosen(std::move(chosen)),
      m_sample(new QRadioButton(tr("Let's look at a sample company first")))
{
    setObjectName(QStringLiteral("frmWelcome"));
    setWindowTitle(QStringLiteral("Welcome to ") + ProgramTitle());
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("<b>%1</b>").arg(ProgramTitle()));
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("Version ") + ProgramVersion()));
    m_sample->setChecked(true);
    layout->addWidget(m_sample);
    layout->addWidget(new QRadioButton(tr("Set up my own company")));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void WelcomeDialog::accept()
{
    if (m_chosen(m_sample->isChecked())) QDialog::accept();
}

} // namespace kor
