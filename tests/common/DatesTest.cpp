/*
 * Checks reading and showing dates under several locales. The first test pins down the day, month
 * and year order and the separator taken from a locale's short date format. The parsing test then
 * walks one table that pairs a locale and a typed text with a date, where an invalid date stands
 * for an expected error. The last test covers the display form.
 */
#include "TestPrinters.h"

#include "common/Dates.h"

#include <gtest/gtest.h>

using kor::DateOrder;

namespace {

// Naming language and country keeps the tests independent of the settings of the machine they run
// on.
QLocale enUS()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
} // M/d/yy
QLocale enGB()
{
    return QLocale(QLocale::English, QLocale::UnitedKingdom);
} // dd/MM/yyyy
QLocale deDE()
{
    return QLocale(QLocale::German, QLocale::Germany);
} // dd.MM.yy
QLocale jaJP()
{
    return QLocale(QLocale::Japanese, QLocale::Japan);
} // yyyy/MM/dd
QLocale huHU()
{
    return QLocale(QLocale::Hungarian, QLocale::Hungary);
} // yyyy. MM. dd.

TEST(Dates, ShortDateOrderAndSeparator)
{
    struct Case
    {
        QLocale locale;
        DateOrder order;
        const char *sep;
    };
    // Only the mark itself counts as the separator: the Hungarian format has a dot and a blank
    // between its parts, yet a dot is expected. The C locale separates with a blank.
    const Case cases[] = {
        {enUS(), DateOrder::MonthDayYear, "/"}, {enGB(), DateOrder::DayMonthYear, "/"},
        {deDE(), DateOrder::DayMonthYear, "."}, {jaJP(), DateOrder::YearMonthDay, "/"},
        {huHU(), DateOrder::YearMonthDay, "."}, {QLocale::c(), DateOrder::DayMonthYear, " "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(kor::shortDateOrder(c.locale), c.order);
        EXPECT_EQ(kor::dateSeparator(c.locale), QString::fromLatin1(c.sep));
    }
}

struct DateCase
{
    // Decides the reading: 03/05/04 in US and 05/03/04 in British order are both 5 March 2004.
    QLocale locale;
    const char16_t *text;
    QDate expected; // invalid: an error result
};

// Two-digit years 00 to 49 belong to 2000 and 50 to 99 to 1900. Four-digit years are moved too:
// 1949 becomes 2049 and 2060 becomes 1960, while 2050 and 1899 stay as typed. The day must exist
// in the typed year before the move, so 02/29/1900 fails although 02/29/2000 exists. The separator
// must be the locale's own, and a part with too many digits, such as 001 or 12345, is refused.
const DateCase dateCases[] = {
    // month first
    {enUS(), u"03/05/04", QDate(2004, 3, 5)},
    {enUS(), u"3/5/2004", QDate(2004, 3, 5)},
    {enUS(), u" 03/05/04 ", QDate(2004, 3, 5)},
    {enUS(), u"02/29/00", QDate(2000, 2, 29)}, // the special case: 02/29/1900 does not exist
    {enUS(), u"01/01/00", QDate(2000, 1, 1)},
    {enUS(), u"01/01/49", QDate(2049, 1, 1)},
    {enUS(), u"12/31/49", QDate(2049, 12, 31)},
    {enUS(), u"01/01/50", QDate(1950, 1, 1)},
    {enUS(), u"12/31/99", QDate(1999, 12, 31)},
    {enUS(), u"1/1/5", QDate(2005, 1, 1)},
    {enUS(), u"02/29/04", QDate(2004, 2, 29)},
    {enUS(), u"01/01/2060", QDate(1960, 1, 1)},
    {enUS(), u"01/01/2051", QDate(1951, 1, 1)},
    {enUS(), u"01/01/2050", QDate(2050, 1, 1)},
    {enUS(), u"01/01/1950", QDate(1950, 1, 1)},
    {enUS(), u"01/01/1949", QDate(2049, 1, 1)},
    {enUS(), u"01/01/1900", QDate(2000, 1, 1)},
    {enUS(), u"12/31/1899", QDate(1899, 12, 31)},
    {enUS(), u"02/29/01", QDate()},   // 1901 is no leap year
    {enUS(), u"02/29/1900", QDate()}, // no such day
    {enUS(), u"02/29/2100", QDate()}, // no such day
    {enUS(), u"29/02/00", QDate()},   // day first text in a month-first locale
    {enUS(), u"13/01/04", QDate()},
    {enUS(), u"00/01/04", QDate()},
    {enUS(), u"01/32/04", QDate()},
    {enUS(), u"01/00/04", QDate()},
    {enUS(), u"01-01-04", QDate()},
    {enUS(), u"01.01.04", QDate()},
    {enUS(), u"01/01", QDate()},
    {enUS(), u"01/01/04/05", QDate()},
    {enUS(), u"01/01/12345", QDate()},
    {enUS(), u"001/01/04", QDate()},
    {enUS(), u"a1/01/04", QDate()},
    {enUS(), u"  /  /  ", QDate()},
    {enUS(), u"", QDate()},
    {enUS(), u"abc", QDate()},
    // day first
    {enGB(), u"05/03/04", QDate(2004, 3, 5)},
    {enGB(), u"05/03/2004", QDate(2004, 3, 5)},
    {enGB(), u"29/02/00", QDate(2000, 2, 29)},
    {enGB(), u"01/01/49", QDate(2049, 1, 1)},
    {enGB(), u"01/01/50", QDate(1950, 1, 1)},
    {enGB(), u"31/12/99", QDate(1999, 12, 31)},
    {enGB(), u"15/06/2060", QDate(1960, 6, 15)},
    {enGB(), u"02/29/00", QDate()}, // month-first text in a day-first locale
    {enGB(), u"12/13/04", QDate()},
    {deDE(), u"05.03.04", QDate(2004, 3, 5)},
    {deDE(), u"29.02.00", QDate(2000, 2, 29)},
    {deDE(), u"01.01.49", QDate(2049, 1, 1)},
    {deDE(), u"01.01.50", QDate(1950, 1, 1)},
    {deDE(), u"01.01.2060", QDate(1960, 1, 1)},
    {deDE(), u"05/03/04", QDate()},
    {deDE(), u"29/02/00", QDate()},
    // year first
    {jaJP(), u"2004/03/05", QDate(2004, 3, 5)},
    {jaJP(), u"04/03/05", QDate(2004, 3, 5)},
    {jaJP(), u"2060/01/01", QDate(1960, 1, 1)},
    {huHU(), u"2004. 03. 05.", QDate(2004, 3, 5)},
    {huHU(), u"2004.03.05", QDate(2004, 3, 5)},
    // a textual month in the short format (the C locale: "d MMM yyyy")
    {QLocale::c(), u"5 Mar 2004", QDate(2004, 3, 5)},
    {QLocale::c(), u"05 03 04", QDate(2004, 3, 5)},
    {QLocale::c(), u"29 02 00", QDate(2000, 2, 29)},
    {QLocale::c(), u"5 Foo 2004", QDate()},
};

TEST(Dates, ParseEnteredDate)
{
    for (const DateCase &c : dateCases) {
        const QString text = QString::fromUtf16(c.text);
        // The quotes make outer blanks visible in a failure message.
        SCOPED_TRACE(testing::Message()
                     << c.locale.name().toStdString() << " \"" << text.toStdString() << "\"");
        const auto r = kor::ParseEnteredDate(text, c.locale);
        if (c.expected.isValid()) {
            ASSERT_TRUE(r.ok()) << r.error().toStdString();
            EXPECT_EQ(*r, c.expected);
        } else {
            // The streamed text is evaluated only if the assertion fails, which means r holds a
            // date and may be dereferenced.
            ASSERT_FALSE(r.ok()) << r->toString(Qt::ISODate).toStdString();
            // The message repeats the text as typed, without trimming, so the entry made of blanks
            // and slashes keeps its blanks.
            EXPECT_EQ(r.error(), QLatin1Char('\'') + text + QLatin1String("' is not a valid date"));
        }
    }
}

TEST(Dates, FormatShortDate)
{
    struct Case
    {
        QDate date;
        const char *expected;
    };
    const Case cases[] = {
        {QDate(2004, 3, 5), "05 Mar 04"},
        {QDate(1999, 12, 31), "31 Dec 99"},
        {QDate(2049, 1, 1), "01 Jan 49"},
        {QDate(2000, 2, 29), "29 Feb 00"},
        {QDate(), ""},
    };
    for (const Case &c : cases) {
        // Day and year have two digits, and the text is the same for the US and the C locale. An
        // invalid date gives an empty text.
        EXPECT_EQ(kor::formatShortDate(c.date, enUS()), QString::fromLatin1(c.expected)) << c.expected;
        EXPECT_EQ(kor::formatShortDate(c.date, QLocale::c()), QString::fromLatin1(c.expected)) << c.expected;
    }
}

} // namespace
