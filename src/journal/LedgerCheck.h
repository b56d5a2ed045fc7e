// Verifies the ledger's invariants: every period total equals the sum of its
// history, every posted JV has history and balances, no unposted JV has
// history. Used by `kor check` and by the tests after every run.
#pragma once

#include "database/Database.h"

namespace kor {

// Each discrepancy as one line of text; empty when the ledger holds.
QStringList checkLedger(Database &db);

} // namespace kor
