// The period-total rows of one year (GLActual, and GLBudget where asked)
// with their accounts' and sub-accounts' numbers and names, in the order the
// ledger reports print them: account number, then the codes of sub-account
// 1, 2 and 3, an empty code first.
#pragma once

#include "common/AccountKey.h"
#include "common/Money.h"
#include "common/Period.h"

#include <array>
#include <vector>

namespace kor {

class Database;

struct LedgerRow
{
    AccountKey key;
    QString glAccount;
    std::array<QString, 3> subCodes;
    QString number; // GLAccountwSubs
    QString name;   // AccountNamewSubs
    int accountType = 0;
    bool actual = true; // a GLActual row; false for GLBudget
    Money openingBal;
    std::array<Money, 12> amounts; // an empty cell is 0

    // OpeningBal + Amount1 + ... + Amount`period` (just OpeningBal for 0).
    Money balanceThrough(GLPeriod period) const;
    Money amount(GLPeriod period) const { return amounts.at(size_t(period - 1)); }
};

// "Period: 03/2004": the ledger reports' period label, the period in two digits.
QString periodLabel(FiscalPeriod period);

enum class LedgerRowSet
{
    Actual,
    ActualAndBudget
};

// `accountNo`, when not empty, keeps only the rows of that account number.
std::vector<LedgerRow> readLedgerRows(Database &db, GLYear year, LedgerRowSet set,
                                      const QString &accountNo = {});

} // namespace kor
