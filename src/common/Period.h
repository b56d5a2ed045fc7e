// Fiscal periods: GLYear (four digits) and GLPeriod (1 to 12), PeriodKey,
// the "3/2004" display, stepping between periods, and the two-digit year
// rule of the period year boxes.
#pragma once

#include <QString>

#include <compare>

namespace kor {

using GLYear = int;   // four digits, e.g. 2004
using GLPeriod = int; // 1..12

inline constexpr GLPeriod FirstGLPeriod = 1;
inline constexpr GLPeriod LastGLPeriod = 12;

// GLYear * 100 + GLPeriod: compares two periods. PeriodKey(2004, 3) == 200403.
constexpr int PeriodKey(GLYear year, GLPeriod period) noexcept
{
    return year * 100 + period;
}

// period + "/" + year without leading zeros: Periodppyyyy(3, 2004) == "3/2004".
QString Periodppyyyy(GLPeriod period, GLYear year);

constexpr bool isValidGLPeriod(GLPeriod period) noexcept
{
    return period >= FirstGLPeriod && period <= LastGLPeriod;
}

// A year and period together; ordered as their PeriodKey.
struct FiscalPeriod
{
    GLYear year = 0;
    GLPeriod period = 0;

    static constexpr FiscalPeriod fromKey(int periodKey) noexcept
    {
        return {periodKey / 100, periodKey % 100};
    }
    constexpr int key() const noexcept { return PeriodKey(year, period); }
    constexpr bool isValid() const noexcept { return isValidGLPeriod(period); }
    QString toString() const { return Periodppyyyy(period, year); } // "3/2004"

    // Period 12 is followed by period 1 of the next year, period 1 preceded
    // by period 12 of the year before. Throw std::invalid_argument when the
    // period is not 1..12.
    FiscalPeriod next() const;
    FiscalPeriod previous() const;

    friend constexpr bool operator==(FiscalPeriod, FiscalPeriod) noexcept = default;
    friend constexpr std::strong_ordering operator<=>(FiscalPeriod a, FiscalPeriod b) noexcept
    {
        return a.key() <=> b.key();
    }
};

// The year box rule: a two-digit year 0..49 is 2000..2049, 50..99 is
// 1950..1999. Throws std::invalid_argument outside 0..99.
GLYear yearFromTwoDigits(int twoDigitYear);
// Back to the two digits shown in the box: 2004 -> 4 (shown "04"), 1999 -> 99.
int twoDigitYear(GLYear year) noexcept;
// The same as box text with a leading zero: 2004 -> "04".
QString twoDigitYearText(GLYear year);

} // namespace kor
