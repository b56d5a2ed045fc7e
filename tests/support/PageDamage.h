// Real damage in a company's SQLite file: whole pages of one table's trees
// overwritten behind the engine's back, as a failing disk or a cut copy
// leaves them.
#pragma once

#include "database/Database.h"

#include <QString>

namespace kor::test {

enum class DamagedPage
{
    // The root page of the table's account-number index: no row is lost.
    Index,
    // The table's last leaf page: the rows on it are lost.
    Data,
    // The interior page below the root that leads to the last leaves.
    Interior
};

// GLAccnt with `count` accounts wide enough (long notes) that its table has
// three levels of pages; the accounts are numbered 100000 on.
void fillWideAccounts(Database &db, int count);

// Overwrites one page of GLAccnt's trees in the company file `file`. The
// company must not be open.
void damageAccountsPage(const QString &file, DamagedPage page);

} // namespace kor::test
