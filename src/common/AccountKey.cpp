/*
 * Looks up one level of an account key, hashes the key, and builds the display number and name
 * from texts passed in. The hash must stay in step with the key's field-by-field equality. The two
 * text builders treat gaps differently: the number keeps a mark for an empty level when a later
 * one has a code, while the name skips it.
 */
#include "common/AccountKey.h"

#include <QStringBuilder>

namespace kor {

std::optional<int> AccountKey::subAccountID(int level) const noexcept
{
    switch (level) {
    case 1:
        return SubAccount1ID;
    case 2:
        return SubAccount2ID;
    case 3:
        return SubAccount3ID;
    default:
        return std::nullopt;
    }
}

size_t qHash(const AccountKey &key, size_t seed) noexcept
{
    // Empty and a present 0 hash differently, as they compare differently.
    const auto part = [](const std::optional<int> &id) { return id ? qint64(*id) : qint64(-1) << 32; };
    // -1 << 32 lies outside the range of a 32-bit int, so an empty part cannot be taken for an ID.
    return qHashMulti(seed, key.GLAccountID, part(key.SubAccount1ID), part(key.SubAccount2ID),
                      part(key.SubAccount3ID));
}

QString GLAccountwSubs(const QString &glAccount, const QString &subAccount1, const QString &subAccount2,
                       const QString &subAccount3)
{
    const QString *codes[] = {&subAccount1, &subAccount2, &subAccount3};
    int last = 0; // the last level with a code, 0 when none
    for (int level = 1; level <= 3; ++level)
        if (!codes[level - 1]->isEmpty()) last = level;
    QString text = glAccount;
    // With 4000, A1, empty and C3, last is 3 and the text grows to 4000-A1- -C3.
    for (int level = 1; level <= last; ++level) {
        const QString &code = *codes[level - 1];
        if (code.isEmpty())
            text += QLatin1String("- ");
        else
            text += QLatin1Char('-') + code;
    }
    return text;
}

QString AccountNamewSubs(const QString &accountName, const QString &subAccount1Name,
                         const QString &subAccount2Name, const QString &subAccount3Name)
{
    QString text = accountName;
    for (const QString *name : {&subAccount1Name, &subAccount2Name, &subAccount3Name})
        if (!name->isEmpty()) text += QLatin1String(" - ") + *name;
    return text;
}

} // namespace kor
