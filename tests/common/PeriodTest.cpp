/*
 * Checks fiscal period arithmetic with tables of known values, running most conversions in both
 * directions so that a pair of functions cannot drift apart unnoticed. Periods are packed into
 * integer keys and unpacked again, stepped forward and back across year ends, and two-digit years
 * are widened and shortened. Out-of-range input must be rejected by an exception or a false
 * result.
 */
#include "TestPrinters.h"

#include "common/Period.h"

#include <gtest/gtest.h>

#include <stdexcept>

using kor::FiscalPeriod;

namespace {

TEST(Period, PeriodKeyAndDisplay)
{
    struct Case
    {
        int year, period, key;
        const char *text;
    };
    const Case cases[] = {
        {2004, 3, 200403, "3/2004"},
        {2004, 12, 200412, "12/2004"},
        {1999, 1, 199901, "1/1999"},
        {2049, 10, 204910, "10/2049"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kor::PeriodKey(c.year, c.period), c.key);
        // The period comes first here but the year comes first in PeriodKey; both are ints, so a
        // swap would still compile.
        EXPECT_EQ(kor::Periodppyyyy(c.period, c.year), QString::fromLatin1(c.text));
        const FiscalPeriod p{c.year, c.period};
        EXPECT_EQ(p.key(), c.key);
        EXPECT_EQ(p.toString(), QString::fromLatin1(c.text));
        EXPECT_EQ(FiscalPeriod::fromKey(c.key), p);
    }
    // Keys must sort by date across a year end, 200412 before 200501; a break stops the build.
    static_assert(kor::PeriodKey(2004, 12) < kor::PeriodKey(2005, 1));
}

TEST(Period, NextAndPrevious)
{
    struct Case
    {
        FiscalPeriod from, next;
    };
    const Case cases[] = {
        {{2004, 1}, {2004, 2}},
        {{2004, 11}, {2004, 12}},
        {{2004, 12}, {2005, 1}},
        {{1999, 12}, {2000, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toString().toStdString());
        EXPECT_EQ(c.from.next(), c.next);
        EXPECT_EQ(c.next.previous(), c.from);
        // The year outranks the period: 12/2004 sorts before 1/2005 although 12 is greater than 1.
        EXPECT_LT(c.from, c.next);
    }
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_THROW((FiscalPeriod{2004, 0}.next()), std::invalid_argument);
    EXPECT_THROW((FiscalPeriod{2004, 13}.previous()), std::invalid_argument);
}

TEST(Period, Validity)
{
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {12, true}, {13, false}, {-1, false}};
    for (const auto &[period, valid] : cases) {
        EXPECT_EQ(kor::isValidGLPeriod(period), valid) << period;
        EXPECT_EQ((FiscalPeriod{2004, period}.isValid()), valid) << period;
    }
}

TEST(Period, TwoDigitYears)
{
    struct Case
    {
        int twoDigits, year;
        const char *text;
    };
    // The century turns between 49 and 50: 49 gives 2049, 50 gives 1950.
    const Case cases[] = {
        {0, 2000, "00"},  {4, 2004, "04"},  {49, 2049, "49"},
        {50, 1950, "50"}, {99, 1999, "99"}, {75, 1975, "75"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.twoDigits);
        EXPECT_EQ(kor::yearFromTwoDigits(c.twoDigits), c.year);
        EXPECT_EQ(kor::twoDigitYear(c.year), c.twoDigits);
        EXPECT_EQ(kor::twoDigitYearText(c.year), QString::fromLatin1(c.text));
    }
    EXPECT_THROW(kor::yearFromTwoDigits(-1), std::invalid_argument);
    EXPECT_THROW(kor::yearFromTwoDigits(100), std::invalid_argument);
}

} // namespace
