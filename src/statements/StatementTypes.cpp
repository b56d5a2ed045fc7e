/*
 * Sorts line types and column formats into families by their text, and defines the order of
 * account numbers that ranges rest on. Line types are matched whole, while some format families go
 * by prefix, so a text outside the seven formats can still count as net or balance; isColumnFormat
 * is the strict test. Both range rules use compareAccountNumbers and differ in what an empty or
 * low To means.
 */
#include "statements/StatementTypes.h"

#include <QByteArray>
#include <cstring>

namespace kor {

const QStringList &statementLineTypes()
{
    static const QStringList types = {LineTypes::Heading, LineTypes::Detail, LineTypes::DetailRevenue,
                                      LineTypes::Total, LineTypes::TotalRevenue};
    return types;
}

bool isLineType(const QString &type)
{
    return statementLineTypes().contains(type);
}

bool isDetailType(const QString &type)
{
    return type == LineTypes::Detail || type == LineTypes::DetailRevenue;
}

bool isTotalType(const QString &type)
{
    return type == LineTypes::Total || type == LineTypes::TotalRevenue;
}

bool isRevenueType(const QString &type)
{
    return type == LineTypes::DetailRevenue || type == LineTypes::TotalRevenue;
}

const QStringList &statementColumnFormats()
{
    static const QStringList formats = {ColumnFormats::NetSimple,           ColumnFormats::NetCompareMonth,
                                        ColumnFormats::NetCompareYear,      ColumnFormats::NetCompareBudget,
                                        ColumnFormats::BalanceSimple,       ColumnFormats::BalanceCompareYear,
                                        ColumnFormats::BalanceCompareBudget};
    return formats;
}

bool isColumnFormat(const QString &format)
{
    return statementColumnFormats().contains(format);
}

bool isIncomeStatementFormat(const QString &format)
{
    return format.startsWith(QStringLiteral("Net Change"));
}

bool isBalanceFormat(const QString &format)
{
    return format.startsWith(QStringLiteral("Balance"));
}

bool isNetFormat(const QString &format)
{
    return format.startsWith(QStringLiteral("Net"));
}

bool isBudgetFormat(const QString &format)
{
    return format == ColumnFormats::NetCompareBudget || format == ColumnFormats::BalanceCompareBudget;
}

int compareAccountNumbers(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // Bytes are compared over the shorter length first; only a tie is settled by size. "40000"
    // sorts before "4999" at the second byte, and "4000" before "40000" because it is shorter.
    const int common = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
    if (common != 0) return common < 0 ? -1 : 1;
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

bool AccountRange::coversForValidation(const QString &account) const
{
    // Needed when To is empty or below From: for 5000 to 4000 the comparison below covers nothing,
    // yet 5000 itself counts.
    if (account == from) return true;
    return compareAccountNumbers(account, from) >= 0 && compareAccountNumbers(account, to) <= 0;
}

bool AccountRange::coversForReport(const QString &account) const
{
    // An empty string sorts before every account number, so without this step a single-account
    // range would cover nothing.
    const QString &last = to.isEmpty() ? from : to;
    return compareAccountNumbers(account, from) >= 0 && compareAccountNumbers(account, last) <= 0;
}

} // namespace kor
