// What the user chose for Company at a Glance, kept with the company in
// Kor's own settings table (KorSet) so that every user of the company sees
// the same: the Asset accounts that count as cash when there is no bank,
// and whether the window shows when the company opens.
#pragma once

#include <vector>

namespace kor {

class Database;

// The GLAccountIDs marked as cash; none when nothing was marked.
std::vector<int> ReadCashAccounts(Database &db);
// Replaces the marks; an ID that is not an Asset account is left out.
void StoreCashAccounts(Database &db, const std::vector<int> &glAccountIds);

bool ReadShowAtOpening(Database &db);
void StoreShowAtOpening(Database &db, bool show);

} // namespace kor
