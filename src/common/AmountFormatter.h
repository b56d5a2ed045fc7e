// Display texts of Money in the locale's thousands separator and decimal
// point. An object built from a QLocale, so windows and reports (and tests)
// each choose their locale; no global state.
#pragma once

#include "common/Money.h"

#include <QLocale>
#include <QString>

namespace kor {

// The two display patterns of the Overview, for reference; format() below
// implements them. At least two and at most three decimals (the third only
// when not zero; a fourth stored decimal rounds half away from zero).
inline constexpr char AmountFormatParens[] = "#,###,##0.00#;(#,###,##0.00#)";
inline constexpr char AmountFormatCR[] = "#,###,##0.00#;#,###,##0.00#CR";

enum class AmountFormat
{
    Parens, // AmountFormatParens: 1,234.50  (1,234.50)
    CR,     // AmountFormatCR:     1,234.50  1,234.50CR
    Edit,   // "0.00#", the form amounts are typed in: 1234.50  -1234.50
};

class AmountFormatter
{
public:
    explicit AmountFormatter(const QLocale &locale = QLocale());

    const QLocale &locale() const noexcept { return m_locale; }

    // A value that rounds to 0.000 shows as "0.00", never "(0.00)".
    QString format(Money amount, AmountFormat format) const;
    QString parens(Money amount) const { return format(amount, AmountFormat::Parens); }
    QString cr(Money amount) const { return format(amount, AmountFormat::CR); }
    QString edit(Money amount) const { return format(amount, AmountFormat::Edit); }

    // The plain export form with the locale's decimal point: shortest
    // decimal, no separators, '-' for negatives, no trailing zeros, all four
    // stored decimals kept: "1234.5", "-60", "0".
    QString plain(Money amount) const;

private:
    QLocale m_locale;
    QString m_decimalPoint;
    QString m_groupSeparator;
};

} // namespace kor
