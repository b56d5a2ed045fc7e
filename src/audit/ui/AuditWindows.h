// Registers the Audit Trail window's opener ("General/AuditTrail").
#pragma once

#include "widgets/AreaCommands.h"

namespace kor {

void registerAuditWindows(AreaCommands &areas);

} // namespace kor
