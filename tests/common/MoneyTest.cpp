/*
 * Checks an amount type that holds a signed 64-bit count of ten-thousandths, so 1.2345 is 12345
 * units. Arithmetic must give the exact result or throw MoneyOverflowError, with the ends of the
 * 64-bit range as the main edge cases. Parsing turns typed text, read by the rules of a locale,
 * into an amount, into no amount for blank text, or into an error. Two text forms are fixed as
 * well, and the plain one must parse back to the same units. The tests share constant tables but
 * no changing state.
 */
#include "TestPrinters.h"

#include "common/Money.h"

#include <gtest/gtest.h>

#include <limits>

using kor::Money;
using kor::MoneyOverflowError;

namespace {

// The largest count of units, worth 922337203685477.5807. The range reaches one unit further below
// zero than above it, so negating the smallest value cannot work; many cases below turn on that.
constexpr qint64 Max = std::numeric_limits<qint64>::max();
constexpr qint64 Min = std::numeric_limits<qint64>::min();

TEST(Money, ConstructionFromIntegers)
{
    EXPECT_EQ(Money().units(), 0);
    EXPECT_TRUE(Money().isZero());
    EXPECT_EQ(Money::fromUnits(12345).units(), 12345);
    EXPECT_EQ(Money::fromWhole(-60).units(), -600000);
    // The division drops the fraction and leaves 922337203685477, the largest whole amount that
    // fits: it makes 9223372036854770000 units. One more would need 9223372036854780000, past the
    // limit of 9223372036854775807, so the next line expects a throw.
    EXPECT_EQ(Money::fromWhole(Max / 10000).units(), Max / 10000 * 10000);
    EXPECT_THROW(Money::fromWhole(Max / 10000 + 1), MoneyOverflowError);
    EXPECT_THROW(Money::fromWhole(Min / 10000 - 1), MoneyOverflowError);
    // Compared with a small tolerance, since -1.2345 has no exact binary form.
    EXPECT_DOUBLE_EQ(Money::fromUnits(-12345).toDouble(), -1.2345);
}

TEST(Money, Predicates)
{
    EXPECT_TRUE(Money::fromUnits(-1).isNegative());
    EXPECT_FALSE(Money::fromUnits(-1).isPositive());
    EXPECT_TRUE(Money::fromUnits(1).isPositive());
    // Zero has neither sign, so "not negative" does not mean "positive".
    EXPECT_FALSE(Money::fromUnits(0).isNegative());
    EXPECT_FALSE(Money::fromUnits(0).isPositive());
    EXPECT_FALSE(Money::fromUnits(1).isZero());
}

// The two results overflow independently of each other, so each has its own optional. Max and 1
// overflow when added but give Max - 1 when subtracted.
struct BinaryCase
{
    qint64 a, b;
    std::optional<qint64> sum;        // nullopt: overflow
    std::optional<qint64> difference; // nullopt: overflow
};

// The mixed rows sit exactly on the limits. Max plus Min is -1, because Min lies one unit further
// from zero. -1 minus Max is exactly Min and still fits, though Max cannot be subtracted from
// anything lower.
const BinaryCase binaryCases[] = {
    {0, 0, 0, 0},
    {12345, 1, 12346, 12344},
    {-600000, 600000, 0, -1200000},
    {Max, 0, Max, Max},
    {Max, 1, std::nullopt, Max - 1},
    {Max, -1, Max - 1, std::nullopt},
    {Min, 0, Min, Min},
    {Min, -1, std::nullopt, Min + 1},
    {Min, 1, Min + 1, std::nullopt},
    {Max, Min, -1, std::nullopt},
    {Min, Min, std::nullopt, 0},
    {Max, Max, std::nullopt, 0},
    {-1, Max, Max - 1, Min},
};

TEST(Money, AdditionAndSubtractionAreExactAndOverflowChecked)
{
    for (const BinaryCase &c : binaryCases) {
        SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
        const Money a = Money::fromUnits(c.a), b = Money::fromUnits(c.b);
        if (c.sum) {
            EXPECT_EQ((a + b).units(), *c.sum);
            // The compound form works on a copy, so the original operand stays available for the
            // comparison after a throw.
            Money acc = a;
            acc += b;
            EXPECT_EQ(acc.units(), *c.sum);
        } else {
            EXPECT_THROW(a + b, MoneyOverflowError);
            Money acc = a;
            EXPECT_THROW(acc += b, MoneyOverflowError);
            EXPECT_EQ(acc, a); // unchanged after the failed operation
        }
        if (c.difference) {
            EXPECT_EQ((a - b).units(), *c.difference);
            Money acc = a;
            acc -= b;
            EXPECT_EQ(acc.units(), *c.difference);
        } else {
            EXPECT_THROW(a - b, MoneyOverflowError);
        }
    }
}

TEST(Money, NegationAndAbs)
{
    struct Case
    {
        qint64 units;
        std::optional<qint64> negated, abs;
    };
    // Negating Min would need Max + 1, so both negation and abs must throw there. Min + 1 is the
    // lowest value that can be negated, and gives Max.
    const Case cases[] = {
        {0, 0, 0},        {5, -5, 5},          {-5, 5, 5},
        {Max, -Max, Max}, {Min + 1, Max, Max}, {Min, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.units);
        const Money m = Money::fromUnits(c.units);
        if (c.negated)
            EXPECT_EQ((-m).units(), *c.negated);
        else
            EXPECT_THROW(-m, MoneyOverflowError);
        if (c.abs)
            EXPECT_EQ(m.abs().units(), *c.abs);
        else
            EXPECT_THROW(m.abs(), MoneyOverflowError);
    }
}

TEST(Money, Comparison)
{
    // Strictly ascending and without duplicates, so comparing two indexes predicts the result of
    // comparing the two amounts. A new value has to go in at its sorted place.
    const qint64 ordered[] = {Min, -600000, -1, 0, 1, 12345, Max};
    for (size_t i = 0; i < std::size(ordered); ++i) {
        for (size_t j = 0; j < std::size(ordered); ++j) {
            const Money a = Money::fromUnits(ordered[i]), b = Money::fromUnits(ordered[j]);
            EXPECT_EQ(a == b, i == j);
            EXPECT_EQ(a != b, i != j);
            EXPECT_EQ(a < b, i < j);
            EXPECT_EQ(a <= b, i <= j);
            EXPECT_EQ(a > b, i > j);
            EXPECT_EQ(a >= b, i >= j);
        }
    }
}

struct ParseCase
{
    const char *locale;
    const char16_t *text;
    // "value" when units is set; "empty" when empty; else an error.
    std::optional<qint64> units;
    // Blank text has to set this: it parses successfully but holds no amount, while a row with no
    // units and no flag is tested as a failure.
    bool empty = false;
};

// Group separators are optional, but once used they must split off exactly three digits: "1,234.5"
// passes, "1,23" and "1234,567" do not. A minus, brackets or CR each make an amount negative, and
// only one sign mark may be present. Rounding looks at the digits past the fourth decimal and
// comes before the range check: 922337203685477.58074 rounds down to Max and passes, while one
// ending in .58075 rounds up past it and is refused. French amounts accept a plain, a no-break or
// a narrow no-break space.
const ParseCase parseCases[] = {
    // plain
    {"en_US", u"1234.56", 12345600},
    {"en_US", u"-60", -600000},
    {"en_US", u"0", 0},
    {"en_US", u"0.00", 0},
    {"en_US", u"-0", 0},
    {"en_US", u"+12.5", 125000},
    {"en_US", u"  12.5  ", 125000},
    {"en_US", u".5", 5000},
    {"en_US", u"5.", 50000},
    {"en_US", u"007", 70000},
    // thousands separators
    {"en_US", u"1,234.5", 12345000},
    {"en_US", u"1,234,567.891", 12345678910},
    {"en_US", u"-1,000", -10000000},
    {"en_US", u"1,23", std::nullopt},
    {"en_US", u"12,3456", std::nullopt},
    {"en_US", u"1234,567", std::nullopt},
    {"en_US", u",123", std::nullopt},
    {"en_US", u"1,234,", std::nullopt},
    {"en_US", u"1,,234", std::nullopt},
    {"en_US", u"1.234,5", std::nullopt},
    {"de_DE", u"1.234,5", 12345000},
    {"de_DE", u"-1.234.567,0001", -12345670001},
    {"de_DE", u"12,50", 125000},
    {"de_DE", u"1234.56", std::nullopt}, // '.' groups three digits in de_DE
    {"fr_FR", u"1\u202F234,5", 12345000},
    {"fr_FR", u"1 234,5", 12345000},
    {"fr_FR", u"1\u00A0234,5", 12345000},
    // negative forms
    {"en_US", u"(12.00)", -120000},
    {"en_US", u"( 1,234.56 )", -12345600},
    {"en_US", u"12.34CR", -123400},
    {"en_US", u"12.34 cr", -123400},
    {"en_US", u"1,234.56Cr", -12345600},
    {"en_US", u"- 5", -50000},
    {"en_US", u"(-12)", std::nullopt},
    {"en_US", u"-(12)", std::nullopt},
    {"en_US", u"(12)CR", std::nullopt},
    {"en_US", u"-12CR", std::nullopt},
    {"en_US", u"+12CR", std::nullopt},
    {"en_US", u"+-12", std::nullopt},
    {"en_US", u"--12", std::nullopt},
    {"en_US", u"(12", std::nullopt},
    {"en_US", u"12)", std::nullopt},
    {"en_US", u"()", std::nullopt},
    // rounding beyond four decimals: half away from zero
    {"en_US", u"1.23455", 12346},
    {"en_US", u"1.23454999", 12345},
    {"en_US", u"-1.23455", -12346},
    {"en_US", u"-1.23454", -12345},
    {"en_US", u"0.00005", 1},
    {"en_US", u"-0.00005", -1},
    {"en_US", u"0.00004999", 0},
    {"en_US", u"9.99995", 100000},
    {"en_US", u"(0.99995)", -10000},
    // 64-bit limits
    {"en_US", u"922337203685477.5807", Max},
    {"en_US", u"922,337,203,685,477.5807", Max},
    {"en_US", u"-922337203685477.5807", -Max},
    {"en_US", u"-922337203685477.5808",
     std::nullopt}, // no positive counterpart: unposting could not negate it
    {"en_US", u"922337203685477.5808", std::nullopt},
    {"en_US", u"-922337203685477.5809", std::nullopt},
    {"en_US", u"922337203685477.58074", Max},
    {"en_US", u"922337203685477.58075", std::nullopt}, // rounds past the maximum
    {"en_US", u"-922337203685477.58085", std::nullopt},
    {"en_US", u"99999999999999999999999", std::nullopt},
    // empty is not zero
    {"en_US", u"", std::nullopt, true},
    {"en_US", u"   ", std::nullopt, true},
    // garbage
    {"en_US", u"abc", std::nullopt},
    {"en_US", u"12a", std::nullopt},
    {"en_US", u"1.2.3", std::nullopt},
    {"en_US", u"1e5", std::nullopt},
    {"en_US", u"$12", std::nullopt},
    {"en_US", u"-", std::nullopt},
    {"en_US", u"+", std::nullopt},
    {"en_US", u".", std::nullopt},
    {"en_US", u"CR", std::nullopt},
    {"en_US", u"12 34", std::nullopt},
    {"en_US", u"1.-5", std::nullopt},
    {"en_US", u"0x10", std::nullopt},
    {"en_US", u"\u0661\u0660\u0660.00", std::nullopt}, // Arabic-Indic digits are not read as 100.00
    {"en_US", u"1\uFF12.00", std::nullopt},            // nor full-width ones
};

TEST(Money, Parse)
{
    for (const ParseCase &c : parseCases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(testing::Message() << c.locale << " \"" << text.toStdString() << "\"");
        const auto r = Money::parse(text, QLocale(QString::fromLatin1(c.locale)));
        if (c.units) {
            ASSERT_TRUE(r.ok()) << r.error().toStdString();
            // The result has two layers: success or failure outside, and an optional amount
            // inside. Both are asserted before the units are read through them.
            ASSERT_TRUE(r->has_value());
            EXPECT_EQ((*r)->units(), *c.units);
        } else if (c.empty) {
            ASSERT_TRUE(r.ok()) << r.error().toStdString();
            EXPECT_FALSE(r->has_value());
        } else {
            ASSERT_FALSE(r.ok());
            // The message has to name the refused text, at least without its outer spaces.
            EXPECT_TRUE(r.error().contains(text.trimmed())) << r.error().toStdString();
            // Asking a failed result for its value must throw, not hand back a default amount.
            EXPECT_THROW(r.value(), kor::BadParseResultAccess);
        }
    }
}

TEST(Money, ParseErrorMessages)
{
    EXPECT_EQ(Money::parse(u"abc", QLocale(QLocale::English, QLocale::UnitedStates)).error(),
              QStringLiteral("'abc' is not a valid amount"));
    // Well-formed digits beyond the range get their own message, distinct from text that is no
    // number at all.
    EXPECT_EQ(Money::parse(u"99999999999999999999", QLocale(QLocale::English, QLocale::UnitedStates)).error(),
              QStringLiteral("'99999999999999999999' is too large for an amount"));
    // The error text may be read after a success too, and is then empty.
    EXPECT_TRUE(Money::parse(u"12", QLocale(QLocale::English, QLocale::UnitedStates)).error().isEmpty());
}

TEST(Money, PlainExportForm)
{
    struct Case
    {
        qint64 units;
        const char *expected;
    };
    // The plain form has no group separators and drops trailing zeros, so 12345000 units give
    // "1234.5" and 10000000 give "1000". Min must print as well, although its digits cannot be had
    // by negating it first.
    const Case cases[] = {
        {12345000, "1234.5"},
        {-600000, "-60"},
        {0, "0"},
        {1, "0.0001"},
        {-1, "-0.0001"},
        {10, "0.001"},
        {12345678, "1234.5678"},
        {12345670, "1234.567"},
        {10000000, "1000"},
        {Max, "922337203685477.5807"},
        {Min, "-922337203685477.5808"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.units);
        EXPECT_EQ(Money::fromUnits(c.units).toPlainString(), QString::fromLatin1(c.expected));
    }
}

TEST(Money, ExactReportForm)
{
    // This form keeps at least two decimals and shows more only when they are needed: 10750000
    // units give "1075.00", and -1250 give "-0.125". Nothing is rounded away.
    const std::pair<qint64, const char *> cases[] = {
        {10750000, "1075.00"}, {-500000, "-50.00"}, {0, "0.00"},
        {-1250, "-0.125"},     {123456, "12.3456"}, {12345000, "1234.50"},
    };
    for (const auto &[units, expected] : cases)
        EXPECT_EQ(Money::fromUnits(units).toExactString(), QString::fromLatin1(expected)) << units;
}

TEST(Money, PlainFormParsesBack)
{
    const QLocale c = QLocale::c();
    // The lower end is -Max, not Min, because parsing refuses -922337203685477.5808 even though it
    // can be printed. The casts give the list a single element type.
    for (qint64 units : {Max, -Max, qint64(0), qint64(-1), qint64(12345000), qint64(-987654321)}) {
        const auto r = Money::parse(Money::fromUnits(units).toPlainString(), c);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ((*r)->units(), units);
    }
}

} // namespace
