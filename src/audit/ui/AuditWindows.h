// Registers the Audit Trail window's opener ("General/AuditTrail").
#pragma once

#include "session/AreaCommands.h"

namespace kor {

void RegisterAuditWindows(AreaCommands &areas);

} // namespace kor
