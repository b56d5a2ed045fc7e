// The entry dialog's slider arithmetic: the scale from the largest amount in
// the account's normal direction, and positions rounded halves to even.
#include "ledger/BudgetScale.h"

#include <gtest/gtest.h>

namespace kor::test {
namespace {

Money m(qint64 whole, qint64 fraction = 0)
{
    return Money::fromUnits(whole * 10000 + fraction);
}

TEST(BudgetScale, ScaleFollowsOneAndAHalfTimesTheLargestNormalAmount)
{
    struct Case
    {
        std::optional<int> type;
        std::vector<std::optional<Money>> amounts; // from OpeningBal on
        qint64 scale;
    };
    const std::vector<Case> cases = {
        {4, {m(1000), m(200), {}, m(-5000)}, 2000}, // expense: T 1,500; credits do not count
        {1, {m(1333, 3333)}, 2000},                 // T 1,999.99995 stays below 2,000
        {1, {m(1333, 3334)}, 4000},                 // T 2,000.0001
        {1, {{}, m(6000)}, 10000},
        {1, {m(20000)}, 40000},              // T 30,000
        {1, {m(66667)}, 200000},             // T 100,000.5: (1 + 1) x 100,000
        {3, {{}, m(-300000)}, 500000},       // revenue: T 450,000
        {3, {m(1000)}, 2000},                // a debit on a credit account: M is 0
        {std::nullopt, {m(-40000)}, 100000}, // no type counts as credit
        {1, {}, 2000},                       // nothing entered
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        BudgetAmounts amounts;
        std::copy(c.amounts.begin(), c.amounts.end(), amounts.begin());
        EXPECT_EQ(sliderScale(amounts, normalDirectionOf(c.type)), Money::fromWhole(c.scale));
    }
    EXPECT_EQ(newRecordSliderScale(), Money::fromWhole(10000));
}

TEST(BudgetScale, PositionsAndAmounts)
{
    const auto debit = NormalDirection::Debit;
    const auto credit = NormalDirection::Credit;
    struct Case
    {
        std::optional<Money> amount;
        qint64 scale;
        NormalDirection direction;
        int position;
    };
    const std::vector<Case> cases = {
        {m(1000), 2000, debit, 5000},   {m(0, 1000), 2000, debit, 0}, // 0.5 goes to the even 0
        {m(0, 3000), 2000, debit, 2},                                 // 1.5 goes to the even 2
        {m(0, 5000), 2000, debit, 2},                                 // 2.5 goes to the even 2
        {m(0, 7000), 2000, debit, 4},                                 // 3.5 goes to 4
        {m(-1), 2000, debit, 0},        {m(2001), 2000, debit, 10000},
        {std::nullopt, 2000, debit, 0}, {m(-300000), 500000, credit, 6000},
        {m(5), 500000, credit, 0},      {m(-500001), 500000, credit, 10000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position);
        EXPECT_EQ(sliderPosition(c.amount, Money::fromWhole(c.scale), c.direction), c.position);
    }
    // Each step is S / 10000: 0.20 at 2,000; moving revenue slider to 2000 at 500,000.
    EXPECT_EQ(sliderAmount(1, Money::fromWhole(2000), debit), m(0, 2000));
    EXPECT_EQ(sliderAmount(5000, Money::fromWhole(2000), debit), m(1000));
    EXPECT_EQ(sliderAmount(2000, Money::fromWhole(500000), credit), m(-100000));
    EXPECT_EQ(sliderAmount(1, Money::fromWhole(10000), debit), m(1));
}

} // namespace
} // namespace kor::test
