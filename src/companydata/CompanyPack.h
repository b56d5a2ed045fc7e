// Pack/Repair: every company table, in a fixed order, checked and mended,
// then compacted with its indexes rebuilt, with the company held exclusively.
#pragma once

#include "database/Database.h"

#include <functional>

namespace kor {

// The tables in the order they are packed (all 54).
const QStringList &PackOrder();

// The progress has this many steps: one at the start, one per table.
constexpr int PackSteps = 55;

// `progress(step)` is called with 1 at the start and once more after each
// table, up to PackSteps. Throws CompanyDataError: InUse when another user
// has the company open, Failed when a table cannot be mended (the tables
// before it are already packed).
void PackCompany(Database &db, const QString &programTitle,
                 const std::function<void(int step)> &progress = {});

// Mends one damaged table, as opening a company does for its Company table:
// the indexes are rebuilt and, when the rows themselves are damaged, the
// table is rebuilt from the rows that can still be read (the rest are lost).
// Throws CompanyDataError: InUse when another user has the company open,
// Failed when it cannot be mended.
void RepairTable(Database &db, const QString &table, const QString &programTitle);

} // namespace kor
