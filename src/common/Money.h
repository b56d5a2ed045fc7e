// Money: a signed amount held exactly as a whole count of ten-thousandths
// (four decimal places), as the ledger's currency fields are handled.
// Built only from integers or parsed text, never from a double.
//
// Errors: arithmetic that leaves the 64-bit range (+, -, negation, abs,
// fromWhole) throws MoneyOverflowError. Reading typed text never throws:
// Money::parse returns a ParseResult whose error() is the message to show.
#pragma once

#include "common/Error.h"
#include "common/ParseResult.h"

#include <QLocale>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <optional>

namespace kor {

// Thrown when a Money operation's result does not fit in 64 bits. A fault:
// every place that adds what the user entered checks the range first.
class MoneyOverflowError : public Error
{
public:
    explicit MoneyOverflowError(const char *operation);
};

// A figure of a report or statement that adds up past the largest amount;
// the message names the figure and whose it is, for the user.
class FigureOverflowError : public std::overflow_error
{
public:
    using std::overflow_error::overflow_error;
    // "922,337,203,685,477.5807", for the messages.
    static const char *largestAmount() { return "922,337,203,685,477.5807"; }
};

class Money
{
public:
    static constexpr qint64 UnitsPerWhole = 10000; // units are ten-thousandths
    static constexpr int Decimals = 4;

    constexpr Money() noexcept = default; // zero

    // units ten-thousandths: fromUnits(12345) is 1.2345.
    static constexpr Money fromUnits(qint64 units) noexcept { return Money(units); }
    // A whole amount: fromWhole(-60) is -60.0000. Throws MoneyOverflowError.
    static Money fromWhole(qint64 whole);

    // Reads a typed amount. Accepted, around optional whitespace: an optional
    // leading '+' or '-'; digits with the locale's thousands separator between
    // groups of three (or no separators); the locale's decimal point and any
    // number of decimals, more than four rounded half away from zero; a
    // negative may also be written "(12.00)" or "12.34CR" (any case), but only
    // one negative marker is allowed. Blank text is empty: the result holds
    // std::nullopt, which is not zero. Anything else, or a value beyond
    // ±922,337,203,685,477.5807 (the 64-bit range, kept symmetric), is an
    // error result with a message naming the text. Digits are ASCII only.
    static ParseResult<std::optional<Money>> parse(QStringView text, const QLocale &locale = QLocale());

    // A stored currency value as the database returns it: empty and whole
    // numbers of ten-thousandths are amounts; anything else another program
    // wrote (a floating-point or text value) is no amount and gives false.
    static bool fromStored(const QVariant &stored, std::optional<Money> *amount);

    constexpr qint64 units() const noexcept { return m_units; }
    // For display and charts only; never compute with it.
    double toDouble() const noexcept { return double(m_units) / double(UnitsPerWhole); }

    constexpr bool isZero() const noexcept { return m_units == 0; }
    constexpr bool isNegative() const noexcept { return m_units < 0; }
    constexpr bool isPositive() const noexcept { return m_units > 0; }

    // Throw MoneyOverflowError for the one value without a positive
    // counterpart (fromUnits(INT64_MIN)).
    Money operator-() const;
    Money abs() const;

    // Exact; throw MoneyOverflowError when the result leaves the range.
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money &operator+=(Money other) { return *this = *this + other; }
    Money &operator-=(Money other) { return *this = *this - other; }

    friend constexpr bool operator==(Money, Money) noexcept = default;
    friend constexpr std::strong_ordering operator<=>(Money, Money) noexcept = default;

    // The plain export form: the shortest decimal that shows the value, with
    // '.' as decimal point, no thousands separators, '-' for negatives and no
    // trailing zeros: "1234.5", "-60", "0", "0.0001". (AmountFormatter::plain
    // gives the same with the locale's decimal point.)
    QString toPlainString() const;
    // The exact form of a report's CSV: as toPlainString, but with at least
    // two decimals: "1075.00", "-0.125", "12.3456".
    QString toExactString() const;

private:
    constexpr explicit Money(qint64 units) noexcept : m_units(units) {}
    qint64 m_units = 0;
};

} // namespace kor
