/*
 * Translates between the account type codes 1 to 5 and their captions, in both directions through
 * one array indexed by code minus one.
 */
#include "common/AccountType.h"

namespace kor {

namespace {
// The order must follow the codes, as entry 0 is the caption of code 1.
constexpr const char *Captions[] = {"Asset", "Liability", "Revenue", "Expense", "Equity"};
}

QString accountTypeCaption(int code)
{
    return isValidAccountType(code) ? QString::fromLatin1(Captions[code - 1]) : QString();
}

std::optional<int> accountTypeCode(QStringView caption)
{
    const QStringView trimmed = caption.trimmed();
    for (int code = 1; code <= 5; ++code)
        if (trimmed.compare(QLatin1String(Captions[code - 1]), Qt::CaseInsensitive) == 0) return code;
    return std::nullopt;
}

} // namespace kor
