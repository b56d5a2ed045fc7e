// The user name of the operating system session, which the login dialog
// offers before anyone has logged in: $USER, or the account's login name
// when that is unset (a service, a bare `env -i` start); empty only when
// neither can be read.
#pragma once

#include <QString>

namespace kor {

QString sessionUserName();

} // namespace kor
