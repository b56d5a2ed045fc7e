// The shell's own openers for the main menu: the Security window.
#pragma once

#include "session/AreaCommands.h"

namespace kor {

void RegisterShellWindows(AreaCommands &areas);

} // namespace kor
