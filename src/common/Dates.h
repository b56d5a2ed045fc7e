// Dates the user types and the short display of dates in lists and reports.
#pragma once

#include "common/ParseResult.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>

namespace kor {

// The order of day, month and year in the locale's short date format: day
// first when the format begins with 'd', year first when it begins with 'y',
// else month first (ignoring case).
enum class DateOrder
{
    MonthDayYear,
    DayMonthYear,
    YearMonthDay
};
DateOrder shortDateOrder(const QLocale &locale = QLocale());

// The date separator of the locale's short date format: "/" for en_US and
// en_GB, "." for de_DE, " " when the parts are separated only by spaces.
QString dateSeparator(const QLocale &locale = QLocale());

// ParseEnteredDate: reads a typed date such as a JV's date.
// The text is three numbers (one or two digits for day and month, one to
// four for the year; a month may also be the locale's month name) joined by
// the locale's date separator, in the order of shortDateOrder(locale). A year
// of one or two digits is read as 1900 + the digits (as the system reads two-
// digit years). Then: "02/29/00" and "29/02/00" (with the locale's separator)
// are read with the year 2000; a year 1900..1949 gets +100, one above 2050
// gets -100, any other is kept. So 01/01/49 is 1 Jan 2049, 01/01/50 is 1 Jan
// 1950, a typed 2060 is 1960. Text that is not a date (blank text included)
// gives an error result "'<text>' is not a valid date".
ParseResult<QDate> ParseEnteredDate(QStringView text, const QLocale &locale = QLocale());

// "dd MMM yy" with the locale's short month names: "05 Mar 04" (en_US, C).
// An invalid date gives an empty string.
QString formatShortDate(QDate date, const QLocale &locale = QLocale());

} // namespace kor
