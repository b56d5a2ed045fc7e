// Where Kor.ini, the company folders Data, Data1... and Priv live.
#pragma once

#include <QString>

namespace kor {

// KOR_HOME when set; else the executable's folder when it is writable; else
// $XDG_DATA_HOME/kor/. Created when missing; ends with "/".
QString programFolderFor(const QString &executableFolder);

// The folder of the session's private files: the given one, else the
// program folder + "Priv". The last level is created when missing.
QString privateFolder(const QString &programFolder, const QString &given);

} // namespace kor
