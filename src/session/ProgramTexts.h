// The program's own name and version texts, shared by captions, messages and
// the database version check.
#pragma once

#include "KorVersion.h"

#include <QString>

namespace kor {

inline QString programTitle()
{
    return QStringLiteral(KOR_PROGRAM_TITLE);
}
// Also the version stamp a company database must carry to be opened.
inline QString programVersion()
{
    return QStringLiteral(KOR_VERSION);
}
inline QString sampleCompanyName()
{
    return QStringLiteral("Sample Data");
}
// Messages use "\r" for a line break; Qt boxes need "\n".
inline QString lineBreaks(QString text)
{
    return text.replace(u'\r', u'\n');
}

} // namespace kor
