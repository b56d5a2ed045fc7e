// Registers the banking area's window openers ("General/Banks").
#pragma once

#include "session/AreaCommands.h"

namespace kor {

void RegisterBankingWindows(AreaCommands &areas);

} // namespace kor
