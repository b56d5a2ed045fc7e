// Registers the banking area's window openers ("General/Banks").
#pragma once

#include "widgets/AreaCommands.h"

namespace kor {

void RegisterBankingWindows(AreaCommands &areas);

} // namespace kor
