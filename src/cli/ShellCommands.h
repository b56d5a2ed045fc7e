// The shell's `kor` commands: new, company show/set, users list/add/remove,
// and the login every command must pass when the company has users.
#pragma once

#include "cli/Commands.h"

namespace kor::cli {

} // namespace kor::cli
