/*
 * Turns account type codes into captions and back through one table, where code n sits at index n
 * - 1, so the table's order must follow the enum.
 */
#include "common/AccountType.h"

namespace kor {

namespace {
constexpr const char *Captions[] = {"Asset", "Liability", "Revenue", "Expense", "Equity"};
}

QString AccountTypeCaption(int code)
{
    return IsValidAccountType(code) ? QString::fromLatin1(Captions[code - 1]) : QString();
}

std::optional<int> AccountTypeCode(QStringView caption)
{
    const QStringView trimmed = caption.trimmed();
    for (int code = 1; code <= 5; ++code)
        if (trimmed.compare(QLatin1String(Captions[code - 1]), Qt::CaseInsensitive) == 0) return code;
    return std::nullopt;
}

} // namespace kor
