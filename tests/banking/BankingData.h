// The banking tests' statement files (data/, written to the formats'
// published examples) and the CSV mappings of the two CSV files there.
#pragma once

#include "banking/BankStatement.h"

namespace kor::test {

inline QString dataFile(const char *name)
{
    return QStringLiteral(KOR_BANKING_DATA "/") + QString::fromLatin1(name);
}

// A bank that writes "1.234,56" in its fifth column, separated by semicolons.
inline CsvMapping semicolonDecimalComma()
{
    CsvMapping m;
    m.delimiter = u';';
    m.dateColumn = 1;
    m.dateFormat = QStringLiteral("dd.MM.yyyy");
    m.amountColumn = 5;
    m.decimalComma = true;
    m.payeeColumn = 3;
    m.descriptionColumn = 4;
    return m;
}

// A card that gives payments and deposits in columns of their own.
inline CsvMapping debitCredit()
{
    CsvMapping m;
    m.dateColumn = 1;
    m.dateFormat = QStringLiteral("MM/dd/yyyy");
    m.debitColumn = 3;
    m.creditColumn = 4;
    m.descriptionColumn = 2;
    return m;
}

} // namespace kor::test
