/*
 * Checks how an amount, held as a whole number of ten-thousandths, turns into text and back. Two
 * tables pair raw units with the text expected from the parenthesis, CR and edit forms, one for US
 * and one for German separators, and a loop runs the formatter over each table. Further tests
 * build a French text from the locale's own separators, parse formatted texts back to the same
 * units, and cover the plain form.
 */
#include "TestPrinters.h"

#include "common/AmountFormatter.h"

#include <gtest/gtest.h>

#include <limits>

using kor::AmountFormat;
using kor::AmountFormatter;
using kor::Money;

namespace {

constexpr qint64 Max = std::numeric_limits<qint64>::max();
// The size of Min is one more than Max, so it cannot be negated within qint64; the table expects
// its digits in full all the same. Max ends in .5807 and Min in .5808, and both round to .581.
constexpr qint64 Min = std::numeric_limits<qint64>::min();

struct FormatCase
{
    // Ten-thousandths: 12345670 is 1234.5670 and shows as 1,234.567.
    qint64 units;
    const char16_t *parens; // AmountFormatParens
    const char16_t *cr;     // AmountFormatCR
    // Two decimals are kept and a third appears only if it is not zero after rounding: 12344 gives
    // 1.234, 12304 gives 1.23. Unlike the other two columns, this one has no group separators.
    const char16_t *edit;   // "0.00#"
};

// en_US: ',' groups, '.' decimal point.
const FormatCase usCases[] = {
    {0, u"0.00", u"0.00", u"0.00"},
    {10000, u"1.00", u"1.00", u"1.00"},
    {-10000, u"(1.00)", u"1.00CR", u"-1.00"},
    {12345000, u"1,234.50", u"1,234.50", u"1234.50"},
    {-12345000, u"(1,234.50)", u"1,234.50CR", u"-1234.50"},
    {12345670, u"1,234.567", u"1,234.567", u"1234.567"},
    {-600000, u"(60.00)", u"60.00CR", u"-60.00"},
    {9999999900, u"999,999.99", u"999,999.99", u"999999.99"},
    {10000000000, u"1,000,000.00", u"1,000,000.00", u"1000000.00"},
    {1234567891230, u"123,456,789.123", u"123,456,789.123", u"123456789.123"},
    {1000, u"0.10", u"0.10", u"0.10"},
    {100, u"0.01", u"0.01", u"0.01"},
    {10, u"0.001", u"0.001", u"0.001"},
    {-10, u"(0.001)", u"0.001CR", u"-0.001"},
    // the fourth stored decimal rounds half away from zero to three
    {12345, u"1.235", u"1.235", u"1.235"}, // 1.2345
    {12344, u"1.234", u"1.234", u"1.234"}, // 1.2344
    {-12345, u"(1.235)", u"1.235CR", u"-1.235"},
    {-12344, u"(1.234)", u"1.234CR", u"-1.234"},
    {12305, u"1.231", u"1.231", u"1.231"}, // 1.2305
    {12304, u"1.23", u"1.23", u"1.23"},    // 1.2304: third decimal 0 after rounding
    {12295, u"1.23", u"1.23", u"1.23"},    // 1.2295 -> 1.230
    {99995, u"10.00", u"10.00", u"10.00"}, // 9.9995 -> 10.000
    {9999999995, u"1,000,000.00", u"1,000,000.00", u"1000000.00"},
    {5, u"0.001", u"0.001", u"0.001"},
    {4, u"0.00", u"0.00", u"0.00"},
    {-4, u"0.00", u"0.00", u"0.00"}, // rounds to zero: not negative
    {-5, u"(0.001)", u"0.001CR", u"-0.001"},
    // 64-bit limits
    {Max, u"922,337,203,685,477.581", u"922,337,203,685,477.581", u"922337203685477.581"},
    {Min, u"(922,337,203,685,477.581)", u"922,337,203,685,477.581CR", u"-922337203685477.581"},
};

TEST(AmountFormatter, EnUs)
{
    const AmountFormatter f(QLocale(QLocale::English, QLocale::UnitedStates));
    // Rounding has to come before grouping and sign: 9999999995 is 999,999.9995, which carries to
    // 1,000,000.00 and gains a group.
    for (const FormatCase &c : usCases) {
        SCOPED_TRACE(c.units);
        const Money m = Money::fromUnits(c.units);
        EXPECT_EQ(f.parens(m), QString::fromUtf16(c.parens));
        EXPECT_EQ(f.cr(m), QString::fromUtf16(c.cr));
        EXPECT_EQ(f.edit(m), QString::fromUtf16(c.edit));
        // Choosing the form by enum must give the same text as the named method.
        EXPECT_EQ(f.format(m, AmountFormat::Parens), QString::fromUtf16(c.parens));
        EXPECT_EQ(f.format(m, AmountFormat::CR), QString::fromUtf16(c.cr));
    }
}

// de_DE: '.' groups, ',' decimal point.
const FormatCase deCases[] = {
    {0, u"0,00", u"0,00", u"0,00"},
    {12345000, u"1.234,50", u"1.234,50", u"1234,50"},
    {-12345670, u"(1.234,567)", u"1.234,567CR", u"-1234,567"},
    {12345678900, u"1.234.567,89", u"1.234.567,89", u"1234567,89"},
};

TEST(AmountFormatter, DeDe)
{
    const AmountFormatter f(QLocale(QLocale::German, QLocale::Germany));
    for (const FormatCase &c : deCases) {
        SCOPED_TRACE(c.units);
        const Money m = Money::fromUnits(c.units);
        EXPECT_EQ(f.parens(m), QString::fromUtf16(c.parens));
        EXPECT_EQ(f.cr(m), QString::fromUtf16(c.cr));
        EXPECT_EQ(f.edit(m), QString::fromUtf16(c.edit));
    }
}

TEST(AmountFormatter, UsesTheLocaleSeparators)
{
    // The expected text is put together from the locale's separators, because the French group
    // separator is a no-break space that depends on Qt's locale data.
    const QLocale fr(QLocale::French, QLocale::France);
    const AmountFormatter f(fr);
    EXPECT_EQ(f.parens(Money::fromUnits(-12345000)), QLatin1Char('(') + QLatin1Char('1') +
                                                         fr.groupSeparator() + QLatin1String("234") +
                                                         fr.decimalPoint() + QLatin1String("50)"));
    EXPECT_EQ(f.locale(), fr);
}

TEST(AmountFormatter, DisplayTextsParseBack)
{
    for (const QLocale &locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
          QLocale(QLocale::French, QLocale::France)}) {
        const AmountFormatter f(locale);
        // These amounts have a zero fourth decimal, so rounding to three loses nothing. 12345
        // would not come back: it shows as 1.235, which is 12350 units.
        for (qint64 units : {qint64(0), qint64(12345670), qint64(-12345670), qint64(-9876543210000)}) {
            SCOPED_TRACE(testing::Message() << locale.name().toStdString() << " " << units);
            for (const QString &text : {f.parens(Money::fromUnits(units)), f.cr(Money::fromUnits(units)),
                                        f.edit(Money::fromUnits(units)), f.plain(Money::fromUnits(units))}) {
                // The same locale formats and parses, since the point and the comma swap roles
                // between US and German text.
                const auto r = Money::parse(text, locale);
                ASSERT_TRUE(r.ok()) << text.toStdString() << ": " << r.error().toStdString();
                EXPECT_EQ((*r)->units(), units) << text.toStdString();
            }
        }
    }
}

TEST(AmountFormatter, PlainUsesTheLocaleDecimalPoint)
{
    const AmountFormatter de(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.plain(Money::fromUnits(12345000)), QStringLiteral("1234,5"));
    // The plain form drops trailing zeros, so -600000 is -60 where the edit form gives -60.00.
    EXPECT_EQ(de.plain(Money::fromUnits(-600000)), QStringLiteral("-60"));
    const AmountFormatter us(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.plain(Money::fromUnits(12345000)), QStringLiteral("1234.5"));
    EXPECT_EQ(us.plain(Money()), QStringLiteral("0"));
}

} // namespace
