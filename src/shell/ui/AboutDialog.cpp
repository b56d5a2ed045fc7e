/*
 * Builds a modal box with the icon on the left, the program's title and version beside it and an
 * OK button below. Everything happens in the constructor, and OK simply accepts the dialog.
 */
#include "shell/ui/AboutDialog.h"

#include "session/ProgramTexts.h"
#include "shell/ui/ProgramIcon.h"
#include "widgets/GuardedConnect.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kor {

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + programTitle());
    setModal(true);
    auto *icon = new QLabel;
    icon->setPixmap(programPixmap(48));
    icon->setAlignment(Qt::AlignTop);
    auto *title = new QLabel(programTitle());
    title->setObjectName(QStringLiteral("lblTitle"));
    // Starts from the label's own font, so only the weight differs from the other texts.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *version = new QLabel(QStringLiteral("Version ") + programVersion());
    version->setObjectName(QStringLiteral("lblVersion"));
    auto *texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(version);
    // Takes up spare height below the version, so both texts stay level with the top of the icon.
    texts->addStretch();
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(icon);
    row->addLayout(texts, 1);
    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    guardedConnect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Installing the layout on the dialog gives the labels and buttons, created without a parent,
    // their owner.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // Comes last because sizeHint() depends on the finished layout. The width is at least 300, and
    // the 0 leaves the height as hinted.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

} // namespace kor
