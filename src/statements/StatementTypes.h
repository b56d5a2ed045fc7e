// The vocabulary of a statement definition: its five line types, its seven
// column formats and the families they belong to, and the byte-wise order of
// account numbers that decides which accounts a range covers.
#pragma once

#include <QString>
#include <QStringList>

namespace kor {

namespace LineTypes {
inline const QString Heading = QStringLiteral("Heading");
inline const QString Detail = QStringLiteral("Detail");
inline const QString DetailRevenue = QStringLiteral("Detail Revenue");
inline const QString Total = QStringLiteral("Total");
inline const QString TotalRevenue = QStringLiteral("Total Revenue");
} // namespace LineTypes

// The types in the order the editor's pick list offers them.
const QStringList &statementLineTypes();
bool isLineType(const QString &type);
bool isDetailType(const QString &type);
bool isTotalType(const QString &type);
bool isRevenueType(const QString &type);

namespace ColumnFormats {
inline const QString NetSimple = QStringLiteral("Net Change: Simple");
inline const QString NetCompareMonth = QStringLiteral("Net Change: Compare month");
inline const QString NetCompareYear = QStringLiteral("Net Change: Compare year");
inline const QString NetCompareBudget = QStringLiteral("Net Change: Compare budget");
inline const QString BalanceSimple = QStringLiteral("Balance: Simple");
inline const QString BalanceCompareYear = QStringLiteral("Balance: Compare year");
inline const QString BalanceCompareBudget = QStringLiteral("Balance: Compare budget");
} // namespace ColumnFormats

// The seven formats in the order the editor offers them.
const QStringList &statementColumnFormats();
bool isColumnFormat(const QString &format);
// An income statement: the format begins with "Net Change" (validation, AutoCreate).
bool isIncomeStatementFormat(const QString &format);
// A balance sheet for AutoCreate: the format begins with "Balance".
bool isBalanceFormat(const QString &format);
// The report's sign rule looks at the first three characters only.
bool isNetFormat(const QString &format);
bool isBudgetFormat(const QString &format);

// Account numbers compare as byte strings (case-sensitive; a prefix sorts
// first), the order of the account-number index: 4000 < 40000 < 4999 < 49999.
int compareAccountNumbers(const QString &a, const QString &b);

// One account range of a detail line; an empty To means the single account From.
struct AccountRange
{
    QString from;
    QString to;

    // Validation's rule: From itself always counts, even when From > To.
    bool coversForValidation(const QString &account) const;
    // The report's rule: From..To inclusive (To = From when empty); From > To covers nothing.
    bool coversForReport(const QString &account) const;
};

} // namespace kor
