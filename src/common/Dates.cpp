/*
 * Reads typed dates by the layout of a locale's short date format and writes dates for display.
 * ParseEnteredDate derives the field order and separator from that format, lets readDate split and
 * interpret the text with them, and then shifts the year by a century where needed. The helpers
 * report bad input as -1 or an invalid QDate, which ParseEnteredDate turns into one error quoting
 * the original text. No state is kept between calls.
 */
#include "common/Dates.h"

#include <QRegularExpression>

namespace kor {

namespace {

// Drops invisible format characters (bidi marks in some locales' formats).
QString withoutFormatChars(QStringView s)
{
    // An invisible mark left in the format would become part of the separator, and typed text
    // without it would no longer split.
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (c.category() != QChar::Other_Format) out += c;
    return out;
}

QString shortFormat(const QLocale &locale)
{
    return withoutFormatChars(locale.dateFormat(QLocale::ShortFormat));
}

bool isFieldLetter(QChar c)
{
    const QChar l = c.toLower();
    return l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y');
}

QString invalidDate(QStringView text)
{
    return QLatin1Char('\'') + text.toString() + QLatin1String("' is not a valid date");
}

// A number of minDigits..maxDigits decimal digits; -1 otherwise.
int readNumber(QStringView s, int minDigits, int maxDigits)
{
    // The length limit also keeps the value small: callers ask for four digits at most, so the sum
    // cannot overflow. Empty text fails because they ask for at least one.
    if (s.size() < minDigits || s.size() > maxDigits) return -1;
    int value = 0;
    for (QChar c : s) {
        if (!c.isDigit()) return -1;
        value = value * 10 + c.digitValue();
    }
    return value;
}

int readMonth(QStringView s, const QLocale &locale)
{
    // A number is passed on without a range check, so 0 or 13 gets through here and is refused
    // when readDate builds the QDate.
    if (const int m = readNumber(s, 1, 2); m >= 0) return m;
    const auto bare = [](QString name) {
        name = name.trimmed();
        if (name.endsWith(QLatin1Char('.'))) name.chop(1);
        return name;
    };
    // The final dot is dropped from both the typed and the locale's name, so "Mar" matches "Mar."
    // and the reverse.
    const QString typed = bare(s.toString());
    if (typed.isEmpty()) return -1;
    for (int m = 1; m <= 12; ++m) {
        // Standalone names are tried too, since some languages spell a month differently alone
        // than within a date.
        for (QLocale::FormatType f : {QLocale::ShortFormat, QLocale::LongFormat}) {
            if (typed.compare(bare(locale.monthName(m, f)), Qt::CaseInsensitive) == 0 ||
                typed.compare(bare(locale.standaloneMonthName(m, f)), Qt::CaseInsensitive) == 0)
                return m;
        }
    }
    return -1;
}

// Reads text in the locale's short date order and separator, a one- or
// two-digit year as 1900 + the digits. An invalid QDate when it is no date.
QDate readDate(QStringView text, DateOrder order, const QString &sep, const QLocale &locale)
{
    const QString s = withoutFormatChars(text).trimmed();
    QStringList parts;
    // Any run of whitespace separates here; splitting on a single space would produce empty parts
    // from a double space.
    if (sep == QLatin1String(" ")) {
        parts = s.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    } else {
        parts = s.split(sep);
        if (parts.size() == 4 && parts.last().trimmed().isEmpty()) // "2004. 03. 05." (hu)
            parts.removeLast();
    }
    if (parts.size() != 3) return {};
    for (QString &p : parts)
        p = p.trimmed();

    struct Positions
    {
        int day, month, year;
    };
    // Each entry is the index of a part: with YearMonthDay, 2004-03-05 has its day at 2, month at
    // 1 and year at 0.
    const Positions at = order == DateOrder::DayMonthYear   ? Positions{0, 1, 2}
                         : order == DateOrder::YearMonthDay ? Positions{2, 1, 0}
                                                            : Positions{1, 0, 2};
    const int di = at.day, mi = at.month, yi = at.year;
    const int day = readNumber(parts[di], 1, 2);
    const int month = readMonth(parts[mi], locale);
    int year = readNumber(parts[yi], 1, 4);
    if (day < 0 || month < 0 || year < 0) return {};
    // The number of characters decides, not the value: "04" becomes 1904, while "0004" stays year
    // 4.
    if (parts[yi].size() <= 2) year += 1900;
    return QDate(year, month, day);
}

} // namespace

DateOrder shortDateOrder(const QLocale &locale)
{
    for (QChar c : shortFormat(locale)) {
        if (!c.isLetter()) continue;
        const QChar l = c.toLower();
        if (l == QLatin1Char('d')) return DateOrder::DayMonthYear;
        if (l == QLatin1Char('y')) return DateOrder::YearMonthDay;
        return DateOrder::MonthDayYear;
    }
    return DateOrder::MonthDayYear;
}

QString dateSeparator(const QLocale &locale)
{
    const QString fmt = shortFormat(locale);
    qsizetype i = 0;
    while (i < fmt.size() && !isFieldLetter(fmt.at(i))) // anything before the first field
        ++i;
    while (i < fmt.size() && isFieldLetter(fmt.at(i))) // the first field
        ++i;
    // Only the gap between the first two fields counts: "yyyy. MM. dd." gives the run ". " and so
    // the separator ".", and readDate trims the leftover spaces from each part.
    QString run;
    while (i < fmt.size() && !isFieldLetter(fmt.at(i)))
        run += fmt.at(i++);
    const QString sep = run.trimmed();
    if (!sep.isEmpty()) return sep;
    return run.isEmpty() ? QStringLiteral("/") : QStringLiteral(" ");
}

ParseResult<QDate> ParseEnteredDate(QStringView text, const QLocale &locale)
{
    const DateOrder order = shortDateOrder(locale);
    const QString sep = dateSeparator(locale);
    const QString typed = text.trimmed().toString();

    // 02/29/00 and 29/02/00 would be read in 1900, which has no 29 February.
    QString toRead = typed;
    // Both orders are tested whatever the locale's order is. The replaced text is still read in
    // the locale's order, so the form that does not fit it fails on month 29.
    if (typed == QLatin1String("02") + sep + QLatin1String("29") + sep + QLatin1String("00"))
        toRead = QLatin1String("02") + sep + QLatin1String("29") + sep + QLatin1String("2000");
    else if (typed == QLatin1String("29") + sep + QLatin1String("02") + sep + QLatin1String("00"))
        toRead = QLatin1String("29") + sep + QLatin1String("02") + sep + QLatin1String("2000");

    QDate date = readDate(toRead, order, sep, locale);
    if (!date.isValid()) return ParseError{invalidDate(text)};

    // Years typed in full are shifted as well: 1930 becomes 2030. There is one step at most, so
    // 2250 becomes 2150.
    const int year = date.year();
    if (year >= 1900 && year <= 1949)
        date = QDate(year + 100, date.month(), date.day());
    else if (year > 2050)
        date = QDate(year - 100, date.month(), date.day());
    // The shift can lose a leap day: 29 February 2400 is valid, but 2300 has no such day.
    if (!date.isValid()) return ParseError{invalidDate(text)};
    return date;
}

QString formatShortDate(QDate date, const QLocale &locale)
{
    if (!date.isValid()) return QString();
    return locale.toString(date, QStringLiteral("dd MMM yy"));
}

} // namespace kor
