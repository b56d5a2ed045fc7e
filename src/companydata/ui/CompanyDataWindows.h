// The main menu's openers of the whole-company windows: backup options,
// backup, pack/repair and import.
#pragma once

#include "widgets/AreaCommands.h"

namespace kor {

void registerCompanyDataWindows(AreaCommands &commands);

} // namespace kor
