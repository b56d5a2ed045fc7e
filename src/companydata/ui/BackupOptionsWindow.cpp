/*
 * Presents the backup-on-exit setting as one row of radio buttons. The buttons start from the
 * model's current choice, a click passes the new value to the model, and accepting the dialog asks
 * the model to confirm before the window closes.
 */
#include "companydata/ui/BackupOptionsWindow.h"
#include "widgets/GuardedConnect.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kor {

BackupOptionsWindow::BackupOptionsWindow(CompanyContext &company, Prompts &prompts, QWidget *parent)
    : QDialog(parent), m_model(company, prompts)
{
    setObjectName(QStringLiteral("frmBackupOptions"));
    setWindowTitle(tr("Backup Options"));
    auto *group = new QGroupBox(tr("Backup on Exit"));
    auto *row = new QHBoxLayout(group);
    auto *choices = new QButtonGroup(this);
    const std::pair<const char *, BackupOnExit> options[] = {
        {"Always", BackupOnExit::Always}, {"Never", BackupOnExit::Never}, {"Ask", BackupOnExit::Ask}};
    for (const auto &[caption, value] : options) {
        auto *option = new QRadioButton(tr(caption));
        option->setObjectName(QStringLiteral("rb") + QLatin1String(caption));
        option->setChecked(m_model.choice() == value);
        // The enum value doubles as the button id, so the click handler can cast the id straight
        // back to a BackupOnExit.
        choices->addButton(option, int(value));
        row->addWidget(option);
    }
    // idClicked reports user clicks only, so calling setChecked() from code would not reach
    // choose().
    guardedConnect(choices, &QButtonGroup::idClicked, this,
                   [this](int id) { m_model.choose(static_cast<BackupOnExit>(id)); });

    auto *ok = new QPushButton(tr("OK")), *cancel = new QPushButton(tr("Cancel"));
    ok->setObjectName(QStringLiteral("btnOK"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    ok->setDefault(true);
    guardedConnect(ok, &QPushButton::clicked, this, &QDialog::accept);
    guardedConnect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
}

// QDialog::accept is virtual, so the OK button's connection lands here. If ok() returns false, the
// window stays open.
void BackupOptionsWindow::accept()
{
    if (m_model.ok()) QDialog::accept();
}

} // namespace kor
