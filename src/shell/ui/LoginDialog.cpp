/*
 * Asks for the user name and password of one database in a modal dialog that exists only during
 * the call. The caller gets both texts exactly as typed, or nothing when the dialog is left
 * without OK.
 */
#include "shell/ui/LoginDialog.h"
#include "widgets/GuardedConnect.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kor {

// With a user name given, the focus starts in the password box, otherwise in the name box.
std::optional<std::pair<QString, QString>> showLoginDialog(QWidget *parent, const QString &databasePath,
                                                           const QString &userName)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmLogin"));
    dialog.setWindowTitle(QObject::tr("Database Login"));
    auto *form = new QFormLayout(&dialog);
    form->addRow(QObject::tr("Database:"), new QLabel(databasePath));
    auto *name = new QLineEdit(userName);
    name->setObjectName(QStringLiteral("editUserName"));
    // Set after the text, the limit also cuts a longer given name to its first 31 characters.
    name->setMaxLength(31);
    auto *password = new QLineEdit;
    password->setObjectName(QStringLiteral("editPassword"));
    password->setMaxLength(31);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QObject::tr("&User Name:"), name);
    form->addRow(QObject::tr("&Password:"), password);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QObject::tr("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QObject::tr("Cancel"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    guardedConnect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    guardedConnect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    (userName.isEmpty() ? name : password)->setFocus();
    // Escape and the window's close button count as Cancel. OK with empty boxes still returns a
    // pair, so callers can tell the two apart.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return std::pair{name->text(), password->text()};
}

} // namespace kor
