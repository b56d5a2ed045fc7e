// The shell's own openers for the main menu: the Security window.
#pragma once

#include "widgets/AreaCommands.h"

namespace kor {

void registerShellWindows(AreaCommands &areas);

} // namespace kor
