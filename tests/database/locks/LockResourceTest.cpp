// The lock byte and key of every resource. Every copy of the program (and
// the suite's other programs) must agree on them, so they never change.
#include "database/locks/LockResource.h"

#include <gtest/gtest.h>
#include <set>

using namespace kor;

namespace {

constexpr qint64 p40 = qint64(1) << 40;
constexpr qint64 p56 = qint64(1) << 56;

TEST(LockResourceTest, FixedBytesAndKeys)
{
    EXPECT_EQ(LockResource::company().fileOffset(), 0);
    EXPECT_EQ(LockResource::tableOpen(7).fileOffset(), 4096 + 14);
    EXPECT_EQ(LockResource::tableWrite(7).fileOffset(), 4096 + 15);
    EXPECT_EQ(LockResource::company().advisoryKey(), p56);
    EXPECT_EQ(LockResource::tableOpen(7).advisoryKey(), 2 * p56 + 7);
    EXPECT_EQ(LockResource::tableWrite(7).advisoryKey(), 3 * p56 + 7);
    EXPECT_EQ(LockResource::tableWrite(maxLockTable).fileOffset(), 4096 + 2 * qint64(maxLockTable) + 1);
    EXPECT_LT(LockResource::tableWrite(maxLockTable).fileOffset(), p40);
}

TEST(LockResourceTest, RecordLocksSpreadOverTheirRangeAndDependOnTheTable)
{
    std::set<qint64> bytes, keys;
    for (int table : {0, 1, 53}) {
        for (int i = 0; i < 1000; ++i) {
            const LockResource r = LockResource::record(table, QByteArray::number(i));
            ASSERT_GE(r.fileOffset(), p40);
            ASSERT_LT(r.fileOffset(), 2 * p40);
            ASSERT_GE(r.advisoryKey(), 4 * p56);
            ASSERT_LT(r.advisoryKey(), 5 * p56);
            bytes.insert(r.fileOffset());
            keys.insert(r.advisoryKey());
        }
    }
    EXPECT_EQ(bytes.size(), 3000u);
    EXPECT_EQ(keys.size(), 3000u);
    // The key's bytes count, not just its text: an embedded zero is no end.
    EXPECT_NE(recordLockHash(1, QByteArray("a\0b", 3)), recordLockHash(1, QByteArray("a")));
}

} // namespace
