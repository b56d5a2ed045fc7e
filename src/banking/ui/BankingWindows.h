// Registers the banking area's window openers ("General/Banks", and
// "General/BankLines" with a BankID as its argument).
#pragma once

#include "widgets/AreaCommands.h"

namespace kor {

void registerBankingWindows(AreaCommands &areas);

} // namespace kor
