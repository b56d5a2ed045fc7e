// The budget entry dialog's sliders: each of the thirteen amounts has a
// slider from 0 to 10000 over a scale S fixed when the dialog opens, in the
// account's normal direction (debits for assets and expenses, credits for
// everything else, an account without a type included).
#pragma once

#include "common/Money.h"

#include <array>
#include <optional>

namespace kor {

enum class NormalDirection
{
    Debit,
    Credit
};

// Asset (1) and Expense (4) are debit accounts; any other code, or none, credit.
NormalDirection normalDirectionOf(std::optional<int> accountType);

// OpeningBal then Amount1 to Amount12; empty amounts count as 0.
using BudgetAmounts = std::array<std::optional<Money>, 13>;

constexpr int SliderMaximum = 10000;

// S of a new record.
Money newRecordSliderScale();
// S of an existing record: from 1.5 times the largest amount in the normal
// direction, the next of 2,000 / 4,000 / 10,000 / 20,000 / 40,000 / 100,000
// above it, beyond that the next whole multiple of 100,000 above it.
Money sliderScale(const BudgetAmounts &amounts, NormalDirection direction);

// The slider position of an amount: clamped to 0..10000, rounded halves to even.
int sliderPosition(const std::optional<Money> &amount, Money scale, NormalDirection direction);
// The amount a slider position stands for; each step is S / 10000.
Money sliderAmount(int position, Money scale, NormalDirection direction);

} // namespace kor
