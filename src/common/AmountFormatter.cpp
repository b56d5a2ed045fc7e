/*
 * Turns a Money amount, held as a whole number of ten-thousandths, into text. Both methods take
 * the unsigned magnitude, build the digits by integer division and put the sign on last, so no
 * floating point enters. format() rounds to thousandths, while plain() keeps all four decimals and
 * drops trailing zeros.
 */
#include "common/AmountFormatter.h"

namespace kor {

namespace {

quint64 magnitudeOf(Money m)
{
    const qint64 u = m.units();
    // Negating as unsigned is defined even for the lowest qint64, whose magnitude does not fit in
    // a signed one.
    return u < 0 ? quint64(0) - quint64(u) : quint64(u);
}

} // namespace

AmountFormatter::AmountFormatter(const QLocale &locale)
    : m_locale(locale), m_decimalPoint(locale.decimalPoint()), m_groupSeparator(locale.groupSeparator())
{
}

QString AmountFormatter::format(Money amount, AmountFormat format) const
{
    // Thousandths, the fourth decimal rounded half away from zero.
    const quint64 magnitude = magnitudeOf(amount);
    const quint64 thousandths = magnitude / 10 + (magnitude % 10 >= 5 ? 1 : 0);
    // The sign is judged after rounding: -0.0004 is 4 units, gives 0 thousandths and loses its
    // minus.
    const bool negative = amount.isNegative() && thousandths != 0;

    const QString whole = QString::number(thousandths / 1000);
    QString text;
    if (format == AmountFormat::Edit) {
        text = whole;
    } else {
        text.reserve(whole.size() * 2);
        for (qsizetype i = 0; i < whole.size(); ++i) {
            // 1234567 gets a separator at i = 1 and 4, where 6 and 3 digits remain.
            if (i > 0 && (whole.size() - i) % 3 == 0) text += m_groupSeparator;
            text += whole.at(i);
        }
    }
    const quint64 fraction = thousandths % 1000;
    text += m_decimalPoint;
    text += QString::number(fraction / 10).rightJustified(2, QLatin1Char('0'));
    if (fraction % 10 != 0) text += QString::number(fraction % 10);

    if (!negative) return text;
    switch (format) {
    case AmountFormat::Parens:
        return QLatin1Char('(') + text + QLatin1Char(')');
    case AmountFormat::CR:
        return text + QLatin1String("CR");
    case AmountFormat::Edit:
        break;
    }
    return QLatin1Char('-') + text;
}

QString AmountFormatter::plain(Money amount) const
{
    const quint64 magnitude = magnitudeOf(amount);
    const quint64 per = quint64(Money::UnitsPerWhole);
    QString text = QString::number(magnitude / per);
    if (const quint64 fraction = magnitude % per; fraction != 0) {
        // Padding comes first: 500 units become 0500, then lose their trailing zeros to leave 05.
        QString digits = QString::number(fraction).rightJustified(Money::Decimals, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += m_decimalPoint + digits;
    }
    return amount.isNegative() ? QLatin1Char('-') + text : text;
}

} // namespace kor
