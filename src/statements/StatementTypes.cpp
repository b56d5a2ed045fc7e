/*
 * Answers which family a line type or column format belongs to and whether an account falls into a
 * range. Types and formats are matched as case-sensitive text, either whole or by their beginning.
 * Both range tests rest on CompareAccountNumbers and differ in how they treat a To that is lower
 * than From.
 */
#include "statements/StatementTypes.h"

#include <QByteArray>
#include <cstring>

namespace kor {

const QStringList &StatementLineTypes()
{
    static const QStringList types = {LineTypes::Heading, LineTypes::Detail, LineTypes::DetailRevenue,
                                      LineTypes::Total, LineTypes::TotalRevenue};
    return types;
}

bool IsLineType(const QString &type)
{
    return StatementLineTypes().contains(type);
}

bool IsDetailType(const QString &type)
{
    return type == LineTypes::Detail || type == LineTypes::DetailRevenue;
}

bool IsTotalType(const QString &type)
{
    return type == LineTypes::Total || type == LineTypes::TotalRevenue;
}

bool IsRevenueType(const QString &type)
{
    return type == LineTypes::DetailRevenue || type == LineTypes::TotalRevenue;
}

const QStringList &StatementColumnFormats()
{
    static const QStringList formats = {ColumnFormats::NetSimple,           ColumnFormats::NetCompareMonth,
                                        ColumnFormats::NetCompareYear,      ColumnFormats::NetCompareBudget,
                                        ColumnFormats::BalanceSimple,       ColumnFormats::BalanceCompareYear,
                                        ColumnFormats::BalanceCompareBudget};
    return formats;
}

bool IsColumnFormat(const QString &format)
{
    return StatementColumnFormats().contains(format);
}

bool IsIncomeStatementFormat(const QString &format)
{
    return format.startsWith(QStringLiteral("Net Change"));
}

bool IsBalanceFormat(const QString &format)
{
    return format.startsWith(QStringLiteral("Balance"));
}

bool IsNetFormat(const QString &format)
{
    // For the seven known formats this agrees with IsIncomeStatementFormat, as each that begins
    // with Net goes on with Change.
    return format.startsWith(QStringLiteral("Net"));
}

bool IsBudgetFormat(const QString &format)
{
    return format == ColumnFormats::NetCompareBudget || format == ColumnFormats::BalanceCompareBudget;
}

int CompareAccountNumbers(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // 4000 against 40000: the four shared bytes are equal, so the shorter sorts first. 40000
    // against 4999 is decided at the second byte, 0 before 9. Hence 4000 to 4999 takes in 40000
    // but not 49999.
    const int common = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
    if (common != 0) return common < 0 ? -1 : 1;
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

bool AccountRange::coversForValidation(const QString &account) const
{
    // An empty To sorts below every other number, so without this test a single-account range
    // would cover nothing.
    if (account == from) return true;
    return CompareAccountNumbers(account, from) >= 0 && CompareAccountNumbers(account, to) <= 0;
}

bool AccountRange::coversForReport(const QString &account) const
{
    const QString &last = to.isEmpty() ? from : to;
    return CompareAccountNumbers(account, from) >= 0 && CompareAccountNumbers(account, last) <= 0;
}

} // namespace kor
