// The company's banks (the Bank table) with Kor's own settings of each: the
// account number its statement files name and how its CSV files are read.
// A bank names its GL account, an Asset or Liability account (a credit card
// is a liability); a bank that has statement lines, reconciliations, or the
// suite's cheques or payments stays.
#pragma once

#include "banking/BankStatement.h"
#include "database/Database.h"

#include <optional>
#include <vector>

namespace kor {

struct BankEntry
{
    QString name;
    std::optional<int> glAccountId;
    std::optional<int> currencyId;
    QString accountNumber;
};

struct BankRow
{
    int id = 0;
    QString name;
    QString glAccount; // the account's number, "" when none
    QString glAccountName;
    QString currencyName;
    QString accountNumber;
};

// Every bank in name order.
std::vector<BankRow> listBanks(Database &db);
// The bank of this name, ignoring case; a BankingError naming it when none.
Record findBank(Database &db, const QString &name);
BankEntry bankEntryOf(Database &db, const Record &bank);
// The GLAccountID of an account number, or of a bank's GL account; a
// BankingError when the account does not exist or is no Asset or Liability.
int bankGLAccountId(Database &db, const QString &accountNumber);

// Stores a new bank (no `bankId`) or changes one; returns its BankID.
// Refused with a BankingError: an empty or taken name, a missing or wrong
// GL account.
int saveBank(Database &db, const BankEntry &entry, std::optional<int> bankId = std::nullopt);
// Why the bank cannot be deleted, or empty when it can.
QString bankDeleteRefusal(Database &db, int bankId);
// Deletes the bank and its settings and rules in one transaction; refused
// with the reason while it has statement lines or reconciliations.
void removeBank(Database &db, int bankId);

std::optional<CsvMapping> bankCsvMapping(Database &db, int bankId);
void saveBankCsvMapping(Database &db, int bankId, const CsvMapping &mapping);
QString bankAccountNumber(Database &db, int bankId);

} // namespace kor
