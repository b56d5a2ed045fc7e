// AccountKey: the target of every amount (JV lines, history, period totals,
// budget). A sub-account part may be empty, and an empty part matches only an
// empty part (empty is not 0). Plus the display texts GLAccountwSubs and
// AccountNamewSubs, computed from texts already looked up.
#pragma once

#include <QHashFunctions>
#include <QString>

#include <compare>
#include <cstddef>
#include <functional>
#include <optional>

namespace kor {

struct AccountKey
{
    int GLAccountID = 0;
    std::optional<int> SubAccount1ID;
    std::optional<int> SubAccount2ID;
    std::optional<int> SubAccount3ID;

    // The sub-account ID of level 1, 2 or 3; std::nullopt for another level.
    std::optional<int> subAccountID(int level) const noexcept;

    // Field by field in the order above; an empty part sorts before any ID.
    friend bool operator==(const AccountKey &, const AccountKey &) = default;
    friend std::strong_ordering operator<=>(const AccountKey &, const AccountKey &) = default;
};

// For QHash / QSet; std::hash<kor::AccountKey> below for the standard containers.
size_t qHash(const AccountKey &key, size_t seed = 0) noexcept;

// The display number: GLAccount; then, for level 1, 2 and 3 in turn, up to
// the last level that has a code, "-" + the code, or "- " when the level is
// empty. GLAccountwSubs("4000", "A1", "B2") == "4000-A1-B2";
// GLAccountwSubs("4000", "", "B2") == "4000- -B2"; GLAccountwSubs("4000") == "4000".
QString GLAccountwSubs(const QString &glAccount, const QString &subAccount1 = {},
                       const QString &subAccount2 = {}, const QString &subAccount3 = {});

// The display name: AccountName, then " - " + name for each level whose name
// is not empty, in level order: AccountNamewSubs("Sales", "", "East") == "Sales - East".
QString AccountNamewSubs(const QString &accountName, const QString &subAccount1Name = {},
                         const QString &subAccount2Name = {}, const QString &subAccount3Name = {});

} // namespace kor

template <> struct std::hash<kor::AccountKey>
{
    size_t operator()(const kor::AccountKey &key) const noexcept { return kor::qHash(key, 0); }
};
