// Account type codes: 1 Asset, 2 Liability, 3 Revenue,
// 4 Expense, 5 Equity.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kor {

enum class AccountType : int
{
    Asset = 1,
    Liability = 2,
    Revenue = 3,
    Expense = 4,
    Equity = 5
};

constexpr bool isValidAccountType(int code) noexcept
{
    return code >= int(AccountType::Asset) && code <= int(AccountType::Equity);
}

// "Asset" .. "Equity"; an empty string for a code that is not 1..5.
QString accountTypeCaption(int code);
inline QString accountTypeCaption(AccountType type)
{
    return accountTypeCaption(int(type));
}

// The code of a caption, ignoring case and surrounding whitespace;
// std::nullopt when the text names no account type.
std::optional<int> accountTypeCode(QStringView caption);

} // namespace kor
