/*
 * Checks how account numbers and names are joined with their sub-accounts for display, and how
 * AccountKey behaves as a key. The two joining functions treat empty parts differently, and their
 * tables of cases pin that down. One ascending list of keys serves both the comparison and the
 * hashing tests, so its order and the absence of duplicates matter to both. The last test reads
 * sub-accounts by level number, including levels outside the range.
 */
#include "TestPrinters.h"

#include "common/AccountKey.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <unordered_map>

using kor::AccountKey;

namespace {

// An empty part before a filled one is held open by a single space, so the position of later parts
// stays readable: 4000 with only the third sub gives "4000- - -C3". Empty parts at the end are
// dropped, so 4000 with only A1 gives "4000-A1".
TEST(AccountKey, GLAccountwSubs)
{
    struct Case
    {
        const char *account, *sub1, *sub2, *sub3, *expected;
    };
    const Case cases[] = {
        {"4000", "A1", "B2", "", "4000-A1-B2"},
        {"4000", "", "B2", "", "4000- -B2"},
        {"4000", "", "", "", "4000"},
        {"4000", "", "", "C3", "4000- - -C3"},
        {"4000", "A1", "", "", "4000-A1"},
        {"4000", "A1", "", "C3", "4000-A1- -C3"},
        {"4000", "A1", "B2", "C3", "4000-A1-B2-C3"},
        {"1000.10", "", "B2", "C3", "1000.10- -B2-C3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(kor::GLAccountwSubs(QString::fromLatin1(c.account), QString::fromLatin1(c.sub1),
                                      QString::fromLatin1(c.sub2), QString::fromLatin1(c.sub3)),
                  QString::fromLatin1(c.expected));
    }
    // The sub-accounts may be left out of the call, with the same result as empty ones.
    EXPECT_EQ(kor::GLAccountwSubs(QStringLiteral("4000")), QStringLiteral("4000"));
}

// Names leave no placeholder: an empty part is skipped wherever it stands, so Sales with only the
// second name gives "Sales - Retail".
TEST(AccountKey, AccountNamewSubs)
{
    struct Case
    {
        const char *name, *n1, *n2, *n3, *expected;
    };
    const Case cases[] = {
        {"Sales", "", "", "", "Sales"},
        {"Sales", "East", "", "", "Sales - East"},
        {"Sales", "", "Retail", "", "Sales - Retail"},
        {"Sales", "", "", "Q1", "Sales - Q1"},
        {"Sales", "East", "", "Q1", "Sales - East - Q1"},
        {"Sales", "East", "Retail", "Q1", "Sales - East - Retail - Q1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(kor::AccountNamewSubs(QString::fromLatin1(c.name), QString::fromLatin1(c.n1),
                                        QString::fromLatin1(c.n2), QString::fromLatin1(c.n3)),
                  QString::fromLatin1(c.expected));
    }
}

// Strictly ascending, without duplicates. An empty part sorts before 0, and an earlier part
// outweighs the later ones, so {1, empty, 0, empty} comes before {1, 0, empty, empty}. A new key
// must go in at its sorted place.
const AccountKey orderedKeys[] = {
    {1, std::nullopt, std::nullopt, std::nullopt},
    {1, std::nullopt, std::nullopt, 0},
    {1, std::nullopt, 0, std::nullopt},
    {1, 0, std::nullopt, std::nullopt},
    {1, 0, 0, 0},
    {1, 5, std::nullopt, std::nullopt},
    {1, 5, 2, std::nullopt},
    {2, std::nullopt, std::nullopt, std::nullopt},
    {2, 1, 1, 1},
};

TEST(AccountKey, EmptyPartIsNotZeroAndKeysAreOrdered)
{
    // Compares all 81 pairs in both directions, using the index as the expected order; i equal to
    // j also checks that no key is less than itself.
    for (size_t i = 0; i < std::size(orderedKeys); ++i)
        for (size_t j = 0; j < std::size(orderedKeys); ++j) {
            SCOPED_TRACE(testing::Message() << i << " vs " << j);
            EXPECT_EQ(orderedKeys[i] == orderedKeys[j], i == j);
            EXPECT_EQ(orderedKeys[i] < orderedKeys[j], i < j);
        }
}

TEST(AccountKey, Hashing)
{
    QHash<AccountKey, int> qhash;
    std::unordered_map<AccountKey, int> stdmap;
    QSet<size_t> hashes;
    for (size_t i = 0; i < std::size(orderedKeys); ++i) {
        qhash.insert(orderedKeys[i], int(i));
        stdmap.emplace(orderedKeys[i], int(i));
        hashes.insert(qHash(orderedKeys[i]));
    }
    // The sizes match only if no two keys were taken as equal, for example an empty part and 0.
    EXPECT_EQ(qhash.size(), qsizetype(std::size(orderedKeys)));
    EXPECT_EQ(stdmap.size(), std::size(orderedKeys));
    EXPECT_EQ(hashes.size(), qsizetype(std::size(orderedKeys))); // no collisions among these
    for (size_t i = 0; i < std::size(orderedKeys); ++i) {
        const AccountKey copy = orderedKeys[i];
        EXPECT_EQ(qhash.value(copy, -1), int(i));
        EXPECT_EQ(stdmap.at(copy), int(i));
        // Equal keys must also hash alike when a seed is given, as QHash does.
        EXPECT_EQ(qHash(copy, 7), qHash(orderedKeys[i], 7));
    }
}

TEST(AccountKey, SubAccountByLevel)
{
    const AccountKey k{4000, 1, std::nullopt, 3};
    EXPECT_EQ(k.subAccountID(1), std::optional<int>(1));
    EXPECT_EQ(k.subAccountID(2), std::nullopt);
    EXPECT_EQ(k.subAccountID(3), std::optional<int>(3));
    // Levels run from 1 to 3; one outside that range gives the same empty result as an unused
    // level.
    EXPECT_EQ(k.subAccountID(0), std::nullopt);
    EXPECT_EQ(k.subAccountID(4), std::nullopt);
}

} // namespace
