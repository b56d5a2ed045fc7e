// The chart of accounts' entry in the main menu: registers "GL/Accounts".
#pragma once

#include "widgets/AreaCommands.h"

namespace kor {

void registerAccountsWindows(AreaCommands &areas);

} // namespace kor
