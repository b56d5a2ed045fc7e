// A small company for the import fuzzers: made once with a few accounts and
// sub-accounts, and copied afresh for every input so each run starts alike.
#pragma once

#include "database/Database.h"

#include <memory>

namespace kor::fuzz {

// The company as it was made, opened from a fresh copy.
std::unique_ptr<Database> freshCompany();

// Every table's record count, to see that a refused import stored nothing.
QList<qint64> recordCounts(Database &db);

} // namespace kor::fuzz
