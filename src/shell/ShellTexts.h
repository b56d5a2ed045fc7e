// The program's own name and version texts, shared by captions, messages and
// the database version check.
#pragma once

#include <QString>

namespace kor {

inline QString ProgramTitle()
{
    return QStringLiteral("Kor General Ledger");
}
// Also the version stamp a company database must carry to be opened.
inline QString ProgramVersion()
{
    return QStringLiteral("2008.5");
}
inline QString SampleCompanyName()
{
    return QStringLiteral("Sample Data");
}
// Messages use "\r" for a line break; Qt boxes need "\n".
inline QString LineBreaks(QString text)
{
    return text.replace(u'\r', u'\n');
}

} // namespace kor
