// Every area's window openers, registered in one place so the program and
// the test that walks every command see the same list.
#pragma once

#include "widgets/AreaCommands.h"

namespace kor {

void registerAreaCommands(AreaCommands &areas);

} // namespace kor
