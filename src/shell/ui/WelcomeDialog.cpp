/*
 * Offers two radio buttons and leaves the outcome of OK to the callback passed to the constructor:
 * the dialog closes only when that callback returns true.
 */
#include "shell/ui/WelcomeDialog.h"

#include "session/ProgramTexts.h"
#include "shell/ui/ProgramIcon.h"
#include "widgets/GuardedConnect.h"
#include "widgets/WindowPlacement.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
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
    setWindowTitle(QStringLiteral("Welcome to ") + programTitle());
    auto *layout = new QVBoxLayout(this);
    auto *icon = new QLabel;
    icon->setPixmap(programPixmap(48));
    auto *texts = new QVBoxLayout;
    texts->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(programTitle())));
    texts->addWidget(new QLabel(QStringLiteral("Version ") + programVersion()));
    auto *heading = new QHBoxLayout;
    heading->setSpacing(12);
    heading->addWidget(icon);
    heading->addLayout(texts, 1);
    layout->addLayout(heading);
    m_sample->setChecked(true);
    layout->addWidget(m_sample);
    // No pointer to this button is kept. Radio buttons under one parent exclude each other, so the
    // sample button being unchecked means this one was picked.
    layout->addWidget(new QRadioButton(tr("Set up my own company")));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(buttons);
    guardedConnect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    guardedConnect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Wide enough for the title bar to show the whole caption.
    setMinimumWidth(captionWidth(this));
    centreWithin(this, parent);
}

void WelcomeDialog::accept()
{
    // The callback runs while the dialog is still open, so on false the user is back at the same
    // choice. Cancel goes to reject() and never calls it.
    if (m_chosen(m_sample->isChecked())) QDialog::accept();
}

} // namespace kor
