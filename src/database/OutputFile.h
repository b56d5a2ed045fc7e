// Every file the program writes at a name the user chose (exports, reports,
// PDF) goes through here: a name that resolves, through any symlinks, to a
// company's own file (its data file, the data file's journals, the lock
// file) is refused, in any folder, so that no export can destroy a company;
// any other is written whole or not at all.
#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

namespace kor {

// Why `path` may not be written ("it is a company's own file"), or empty.
QString companyFileRefusal(const QString &path);

// Writes `path` whole or not at all after the check above; empty when the
// file was written, else the reason it was not (the earlier file stays).
QString writeOutputFile(const QString &path, const std::function<bool(QIODevice &)> &write);

} // namespace kor
