#include "accounts/AccountsFilter.h"

#include <QStringList>

namespace kor {

QString AccountsFilter::expression() const
{
    QStringList parts;
    if (type != 0) parts << QStringLiteral("(AccountType = %1)").arg(type);
    // A Suspended flag never set is empty; "No" must keep those accounts.
    if (suspended == Suspended::Yes)
        parts << QStringLiteral("(Suspended = true)");
    else if (suspended == Suspended::No)
        parts << QStringLiteral("(Suspended IS NOT TRUE)");
    return parts.join(QStringLiteral(" AND "));
}

QString accountListIndex(bool byName)
{
    return byName ? QStringLiteral("AccountName1") : QStringLiteral("GLAccount");
}

} // namespace kor
