// A refusal or failure of a whole-company operation (backup, pack, import,
// sample load), carrying the exact text the window shows.
#pragma once

#include <QString>
#include <stdexcept>

namespace kor {

class CompanyDataError : public std::runtime_error
{
public:
    enum class Kind
    {
        Refused,  // a check failed before anything was touched
        InUse,    // another user has the company open
        Failed,   // the operation began and stopped with an error
        Cancelled // the user stopped it; nothing more to tell
    };

    CompanyDataError(Kind kind, const QString &message)
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message)
    {
    }
    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// The refusal when the company cannot be had to oneself.
inline QString NoOneElseMessage(const QString &programTitle)
{
    return QStringLiteral("No one else can be using ") + programTitle;
}

} // namespace kor
