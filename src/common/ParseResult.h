// The outcome of reading text the user typed: a value, or the message the
// caller shows in the standard error box. Used by Money::parse and
// ParseEnteredDate; the error path never yields a silent default value.
#pragma once

#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>

namespace kor {

// The failure side of a ParseResult: the message to show the user.
struct ParseError
{
    QString message;
};

// Thrown by ParseResult::value() when the result holds an error.
class BadParseResultAccess : public std::logic_error
{
public:
    BadParseResultAccess() : std::logic_error("ParseResult::value() called on an error result") {}
};

template <typename T> class [[nodiscard]] ParseResult
{
public:
    ParseResult(T value) : m_value(std::move(value)) {}
    ParseResult(ParseError error) : m_error(std::move(error.message)) {}

    bool ok() const noexcept { return m_value.has_value(); }
    explicit operator bool() const noexcept { return ok(); }

    // The value; throws BadParseResultAccess on an error result.
    const T &value() const
    {
        if (!m_value) throw BadParseResultAccess();
        return *m_value;
    }
    const T &operator*() const { return value(); }
    const T *operator->() const { return &value(); }

    // The message of an error result; empty when ok().
    const QString &error() const noexcept { return m_error; }

private:
    std::optional<T> m_value;
    QString m_error;
};

} // namespace kor
