// What the user chose for Company at a Glance, kept with the company in
// Kor's own settings table (KorSet) so that every user of the company sees
// the same: the Asset accounts that count as cash when there is no bank,
// and whether the window shows when the company opens.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace kor {

class Database;

// The GLAccountIDs marked as cash; none when nothing was marked.
std::vector<int> readCashAccounts(Database &db);
// Replaces the marks; an ID that is not an Asset account is left out.
void storeCashAccounts(Database &db, const std::vector<int> &glAccountIds);

// Account numbers typed to be marked as cash, checked as the window offers
// them: main Asset accounts only, and only while no bank names a GL account.
// The GLAccountIDs, or the refusal of the first number that cannot be marked.
struct CashAccountChoice
{
    std::vector<int> glAccountIds;
    QString refusal; // empty when every number can be marked
};
CashAccountChoice chooseCashAccounts(Database &db, const QStringList &accountNumbers);

bool readShowAtOpening(Database &db);
void storeShowAtOpening(Database &db, bool show);

} // namespace kor
