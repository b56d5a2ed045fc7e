/*
 * Formats fiscal periods, steps them across year ends and converts between full and two-digit
 * years.
 */
#include "common/Period.h"

#include <stdexcept>
#include <string>

namespace kor {

QString Periodppyyyy(GLPeriod period, GLYear year)
{
    return QString::number(period) + QLatin1Char('/') + QString::number(year);
}

FiscalPeriod FiscalPeriod::next() const
{
    // Without this test, period 0 would quietly step to period 1.
    if (!isValid())
        throw std::invalid_argument("FiscalPeriod::next: period " + std::to_string(period) + " is not 1..12");
    return period == LastGLPeriod ? FiscalPeriod{year + 1, FirstGLPeriod} : FiscalPeriod{year, period + 1};
}

FiscalPeriod FiscalPeriod::previous() const
{
    if (!isValid())
        throw std::invalid_argument("FiscalPeriod::previous: period " + std::to_string(period) +
                                    " is not 1..12");
    return period == FirstGLPeriod ? FiscalPeriod{year - 1, LastGLPeriod} : FiscalPeriod{year, period - 1};
}

GLYear yearFromTwoDigits(int twoDigitYear)
{
    if (twoDigitYear < 0 || twoDigitYear > 99)
        throw std::invalid_argument("YearFromTwoDigits: " + std::to_string(twoDigitYear) + " is not 0..99");
    // Only 1950 to 2049 survive the trip to two digits and back: 1949 is shown as 49 and returns
    // as 2049.
    return twoDigitYear < 50 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
}

int twoDigitYear(GLYear year) noexcept
{
    // The remainder takes the sign of the year, so year -1 gives -1, shifted here to 99.
    const int r = year % 100;
    return r < 0 ? r + 100 : r;
}

QString twoDigitYearText(GLYear year)
{
    return QString::number(twoDigitYear(year)).rightJustified(2, QLatin1Char('0'));
}

} // namespace kor
