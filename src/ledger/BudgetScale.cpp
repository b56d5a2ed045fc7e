#include "ledger/BudgetScale.h"

namespace kor {

namespace {
// Products of amounts and slider steps that 64 bits cannot always hold.
__extension__ typedef __int128 Wide;
} // namespace

NormalDirection normalDirectionOf(std::optional<int> accountType)
{
    return accountType == 1 || accountType == 4 ? NormalDirection::Debit : NormalDirection::Credit;
}

Money newRecordSliderScale()
{
    return Money::fromWhole(10000);
}

Money sliderScale(const BudgetAmounts &amounts, NormalDirection direction)
{
    Money largest; // 0 takes part
    for (const std::optional<Money> &amount : amounts) {
        if (!amount) continue;
        const Money normal = direction == NormalDirection::Debit ? *amount : -*amount;
        largest = std::max(largest, normal);
    }
    // T = M x 1.5 is compared as 2T = 3M, exact in ten-thousandths (and in
    // 128 bits, so the largest amounts cannot wrap).
    const Wide twiceT = Wide(largest.units()) * 3;
    for (const qint64 bound : {2000, 4000, 10000, 20000, 40000, 100000})
        if (twiceT < Wide(bound) * 2 * Money::UnitsPerWhole) return Money::fromWhole(bound);
    // The whole part of T / 100,000 = 3M / 200,000.
    const qint64 hundredThousands = qint64(twiceT / (Wide(Money::UnitsPerWhole) * 200000));
    return Money::fromWhole((hundredThousands + 1) * 100000);
}

int sliderPosition(const std::optional<Money> &amount, Money scale, NormalDirection direction)
{
    const Money value = amount.value_or(Money());
    const Money normal = direction == NormalDirection::Debit ? value : -value;
    if (normal.isNegative() || !scale.isPositive()) return 0;
    if (normal > scale) return SliderMaximum;
    // Halves go to the even position.
    const Wide numerator = Wide(normal.units()) * SliderMaximum;
    const Wide denominator = scale.units();
    qint64 position = qint64(numerator / denominator);
    const Wide remainder = numerator % denominator;
    if (2 * remainder > denominator || (2 * remainder == denominator && position % 2 != 0)) ++position;
    return int(position);
}

Money sliderAmount(int position, Money scale, NormalDirection direction)
{
    // S is a whole multiple of 2,000, so S / 10000 is exact in ten-thousandths.
    const Money amount = Money::fromUnits(scale.units() / SliderMaximum * position);
    return direction == NormalDirection::Debit ? amount : -amount;
}

} // namespace kor
