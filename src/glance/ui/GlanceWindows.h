// Registers the Company at a Glance window's command ("GL/Glance") and its
// showing when a company that asks for it opens.
#pragma once

#include "widgets/AreaCommands.h"

namespace kor {

void registerGlanceWindows(AreaCommands &areas);

} // namespace kor
