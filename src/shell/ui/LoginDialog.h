// The "Database Login" dialog: user name and masked password.
#pragma once

#include "session/Access.h"

class QWidget;

namespace kor {

// Shows the dialog modally; nothing on Cancel.
std::optional<std::pair<QString, QString>> showLoginDialog(QWidget *parent, const QString &databasePath,
                                                           const QString &userName);

} // namespace kor
