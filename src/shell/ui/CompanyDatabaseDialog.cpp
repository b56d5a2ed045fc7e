/*
 * Edits a company's name and database in two boxes, while the model supplies the wording and
 * decides what may be typed. The boxes are filled from the model once, at construction, and copied
 * back when OK is pressed; the model's answer then closes the dialog or keeps it open. The model
 * is held by reference, so it must outlive the dialog, and callers go on working with it after OK.
 */
#include "shell/ui/CompanyDatabaseDialog.h"

#include "widgets/GuardedConnect.h"
#include "widgets/WindowPlacement.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace kor {

CompanyDatabaseDialog::CompanyDatabaseDialog(CompanyDatabaseModel &model, QWidget *parent)
    : QDialog(parent), m_model(model), m_name(new QLineEdit(model.name)),
      m_database(new QLineEdit(model.database))
{
    setObjectName(QStringLiteral("frmCompanyDatabase"));
    setWindowTitle(model.caption());
    m_name->setObjectName(QStringLiteral("editCompanyName"));
    m_database->setObjectName(QStringLiteral("editDatabase"));
    // A read-only box still takes the focus, so that is switched off as well, and the window's
    // background colour shows that the name is fixed.
    if (model.nameReadOnly) {
        m_name->setReadOnly(true);
        m_name->setFocusPolicy(Qt::NoFocus);
        QPalette p = m_name->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Inactive, QPalette::Window));
        m_name->setPalette(p);
    }
    auto *form = new QFormLayout;
    form->addRow(tr("Company Name:"), m_name);
    auto *row = new QHBoxLayout;
    row->addWidget(m_database);
    auto *browse = new QPushButton(tr("&Browse..."));
    browse->setVisible(model.browseVisible());
    browse->setEnabled(model.browseVisible());
    row->addWidget(browse);
    form->addRow(model.databaseLabel(), row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    setLayout(form);
    resize(460, sizeHint().height());
    centreWithin(this, parent);
    guardedConnect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    guardedConnect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    guardedConnect(browse, &QPushButton::clicked, this, [this] {
        // The chooser starts in the folder now in the box; its empty answer means Cancel and
        // leaves the typed text alone.
        const QString dir =
            QFileDialog::getExistingDirectory(this, tr("Select a directory"), m_database->text());
        if (!dir.isEmpty()) m_database->setText(dir);
        m_database->setFocus();
    });
}

// Overrides QDialog's virtual slot, so OK comes here first and the dialog closes only through the
// branches below.
void CompanyDatabaseDialog::accept()
{
    m_model.name = m_name->text();
    m_model.database = m_database->text();
    switch (m_model.accept()) {
    case CompanyDatabaseModel::Result::Cancelled:
        reject();
        return;
    case CompanyDatabaseModel::Result::Registered:
        QDialog::accept();
        return;
    case CompanyDatabaseModel::Result::Stay:
        (m_model.focus() == CompanyDatabaseModel::Focus::Name ? m_name : m_database)->setFocus();
        return;
    }
}

} // namespace kor
