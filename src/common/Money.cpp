/*
 * Checked integer arithmetic on amounts counted in ten-thousandths, and their conversion from
 * database values and typed text and to plain text. Arithmetic throws as soon as a result does not
 * fit 64 bits, so a wrapped figure never gets out. Parsing works from the outside in: signs first,
 * then the decimal point, then the thousands groups, and the digits left over form one unsigned
 * magnitude that gets its sign last. Unusable text or stored values are reported through the
 * return value.
 */
#include "common/Money.h"

#include "common/AmountFormatter.h"
#include "common/Echo.h"

#include <limits>

namespace kor {

MoneyOverflowError::MoneyOverflowError(const char *operation)
    : Error(Kind::Fault, QStringLiteral("Money overflow in ") + QLatin1String(operation))
{
}

Money Money::fromWhole(qint64 whole)
{
    qint64 units = 0;
    // The builtin returns true when the product does not fit. 922337203685477 is the largest whole
    // amount that passes; one more throws.
    if (__builtin_mul_overflow(whole, UnitsPerWhole, &units)) throw MoneyOverflowError("fromWhole");
    return Money(units);
}

Money Money::operator-() const
{
    // The lowest count has no positive twin in 64 bits and negating it would be undefined
    // behaviour, so the test has to come before the minus.
    if (m_units == std::numeric_limits<qint64>::min()) throw MoneyOverflowError("negation");
    return Money(-m_units);
}

Money Money::abs() const
{
    if (m_units == std::numeric_limits<qint64>::min()) throw MoneyOverflowError("abs");
    return Money(m_units < 0 ? -m_units : m_units);
}

Money Money::operator+(Money other) const
{
    qint64 r = 0;
    if (__builtin_add_overflow(m_units, other.m_units, &r)) throw MoneyOverflowError("addition");
    return Money(r);
}

Money Money::operator-(Money other) const
{
    qint64 r = 0;
    if (__builtin_sub_overflow(m_units, other.m_units, &r)) throw MoneyOverflowError("subtraction");
    return Money(r);
}

bool Money::fromStored(const QVariant &stored, std::optional<Money> *amount)
{
    // Cleared first, so a refusal never leaves an earlier amount behind. True with an empty amount
    // means the stored value was null, which callers must tell apart from zero.
    amount->reset();
    if (stored.isNull()) return true;
    switch (stored.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
        *amount = Money(stored.toLongLong());
        return true;
    case QMetaType::ULongLong:
    case QMetaType::UInt: {
        const qulonglong u = stored.toULongLong();
        // A larger unsigned count would turn negative in the cast below.
        if (u > qulonglong(std::numeric_limits<qint64>::max())) return false;
        *amount = Money(qint64(u));
        return true;
    }
    default:
        return false;
    }
}

QString Money::toPlainString() const
{
    // The C locale fixes the decimal point as '.', which toExactString searches for.
    return AmountFormatter(QLocale::c()).plain(*this);
}

QString Money::toExactString() const
{
    QString text = toPlainString();
    const qsizetype point = text.indexOf(u'.');
    if (point < 0) return text + QStringLiteral(".00");
    // The difference counts the point itself, so 2 means one decimal: "1234.5" has size 6 and its
    // point at 4, and becomes "1234.50". "0.125" gives 4 and stays as it is.
    if (text.size() - point == 2) text += u'0';
    return text;
}

namespace {

bool isSpaceLike(QChar c)
{
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

// Strips one leading occurrence of any of the given markers.
bool eatPrefix(QStringView &s, std::initializer_list<QStringView> markers)
{
    for (QStringView m : markers) {
        // Any text starts with an empty marker, so an empty locale sign would otherwise count as
        // found.
        if (!m.isEmpty() && s.startsWith(m)) {
            s = s.mid(m.size()).trimmed();
            return true;
        }
    }
    return false;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Appends the decimal digits of `digits` to `magnitude`; false on overflow or
// a character that is not an ASCII digit (other scripts' digits are refused,
// not read as their values).
bool appendDigits(QStringView digits, quint64 &magnitude)
{
    // The magnitude carries on from the previous call: after "12", appending "5000" gives 125000,
    // which is 12.5.
    for (QChar c : digits) {
        if (!isAsciiDigit(c)) return false;
        const int d = c.unicode() - u'0';
        if (__builtin_mul_overflow(magnitude, quint64(10), &magnitude) ||
            __builtin_add_overflow(magnitude, quint64(d), &magnitude))
            return false;
    }
    return true;
}

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (!isAsciiDigit(c)) return false;
    return true;
}

} // namespace

ParseResult<std::optional<Money>> Money::parse(QStringView text, const QLocale &locale)
{
    const auto invalid = [&] {
        return ParseError{QLatin1Char('\'') + echo(text.toString()) +
                          QLatin1String("' is not a valid amount")};
    };

    QStringView s = text.trimmed();
    if (s.isEmpty()) return std::optional<Money>();

    // Sign: at most one of '-', parentheses, trailing CR; or a leading '+'.
    int negativeMarkers = 0;
    // CR comes off before the parentheses, so "(5.00)CR" counts two markers and is refused below,
    // while in "(5.00CR)" the letters stay and fail the digit check.
    if (s.endsWith(QLatin1String("CR"), Qt::CaseInsensitive)) {
        s = s.chopped(2).trimmed();
        ++negativeMarkers;
    }
    if (s.startsWith(QLatin1Char('(')) || s.endsWith(QLatin1Char(')'))) {
        if (!(s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) || s.size() < 2)
            return invalid();
        s = s.mid(1, s.size() - 2).trimmed();
        ++negativeMarkers;
    }
    const QString negativeSign = locale.negativeSign();
    const QString positiveSign = locale.positiveSign();
    if (eatPrefix(s, {u"-", QStringView(negativeSign), u"\u2212"}))
        ++negativeMarkers;
    else if (negativeMarkers == 0)
        eatPrefix(s, {u"+", QStringView(positiveSign)});
    if (negativeMarkers > 1) return invalid();

    // Integer part and fraction.
    const QString decimalPoint = locale.decimalPoint();
    QStringView integerPart = s;
    QStringView fraction;
    bool hasPoint = false;
    // The first decimal point splits the text, so a second one lands in the fraction and is
    // refused there. With '.' as the point, "5." and ".5" pass but a lone "." does not.
    if (const qsizetype at = s.indexOf(decimalPoint); !decimalPoint.isEmpty() && at >= 0) {
        integerPart = s.left(at);
        fraction = s.mid(at + decimalPoint.size());
        hasPoint = true;
    }
    if (integerPart.isEmpty() && fraction.isEmpty()) return invalid();
    if (!allDigits(fraction)) return invalid();

    // Thousands separators: none, or groups of exactly three after a first
    // group of one to three digits. A space-like separator (fr_FR and others)
    // also accepts a plain or no-break space.
    const QString group = locale.groupSeparator();
    const bool groupIsSpace = group.size() == 1 && isSpaceLike(group.at(0));
    QString digits;
    {
        QList<QStringView> groups;
        qsizetype start = 0;
        for (qsizetype i = 0; i < integerPart.size();) {
            qsizetype sepLen = 0;
            if (!group.isEmpty() && group != decimalPoint && integerPart.mid(i).startsWith(group))
                sepLen = group.size();
            else if (groupIsSpace && isSpaceLike(integerPart.at(i)))
                sepLen = 1;
            if (sepLen > 0) {
                groups.append(integerPart.mid(start, i - start));
                i += sepLen;
                start = i;
            } else {
                ++i;
            }
        }
        groups.append(integerPart.mid(start));
        // With a comma as separator, "1,234,567" splits into 1, 234 and 567. A leading, trailing
        // or doubled separator leaves an empty group, which fails one of these size tests.
        if (groups.size() > 1) {
            if (groups.first().isEmpty() || groups.first().size() > 3) return invalid();
            for (qsizetype g = 1; g < groups.size(); ++g)
                if (groups[g].size() != 3) return invalid();
        }
        for (QStringView g : groups)
            digits += g;
    }
    if (!allDigits(digits)) return invalid();
    if (!hasPoint && digits.isEmpty()) return invalid();

    // Magnitude in ten-thousandths, the fifth decimal rounding half away
    // from zero (the sign is applied afterwards).
    QString frac = fraction.left(Decimals).toString();
    // Padding to exactly four places is what makes the joined digits a count of ten-thousandths.
    frac.append(QString(Decimals - frac.size(), QLatin1Char('0')));
    quint64 magnitude = 0;
    const auto tooLarge = [&] {
        return ParseError{QLatin1Char('\'') + text.toString() +
                          QLatin1String("' is too large for an amount")};
    };
    // Both runs have passed the digit check by now, so a failure here can only be overflow.
    if (!appendDigits(digits, magnitude) || !appendDigits(frac, magnitude)) return tooLarge();
    // The fifth decimal alone decides: "0.00005" becomes 0.0001, "0.000049" becomes zero.
    if (fraction.size() > Decimals && fraction.at(Decimals) >= u'5') {
        if (__builtin_add_overflow(magnitude, quint64(1), &magnitude)) return tooLarge();
    }

    // The range is symmetric: every amount typed can be negated (a credit
    // reversed, a JV unposted) without leaving it.
    const bool negative = negativeMarkers == 1;
    if (magnitude > quint64(std::numeric_limits<qint64>::max())) return tooLarge();
    // The subtraction wraps in unsigned arithmetic and the cast reads it back as the negative
    // count; a typed "-0" comes out as plain zero.
    const qint64 units = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return std::optional<Money>(Money(units));
}

} // namespace kor
