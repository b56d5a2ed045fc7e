// A refusal or failure of a whole-company operation (backup, pack, import,
// sample load), carrying the exact text the window shows.
#pragma once

#include "common/Error.h"

#include <QString>

namespace kor {

class CompanyDataError : public Error
{
public:
    enum class Kind
    {
        Refused,  // a check failed before anything was touched
        InUse,    // another user has the company open
        Failed,   // the operation began and stopped with an error
        Cancelled // the user stopped it; nothing more to tell
    };

    CompanyDataError(Kind kind, const QString &message) : Error(Error::Kind::Refusal, message), m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// The refusal when the company cannot be had to oneself.
inline QString noOneElseMessage(const QString &programTitle)
{
    return QStringLiteral("No one else can be using ") + programTitle;
}

} // namespace kor
