// The delimited export files of the totals and history windows: a tab for
// an .xls name, a comma for any other; UTF-8 lines ended by CR LF, written
// to a temporary file renamed into place, so a failed export leaves any
// earlier file as it was and never half a file; a company's own file is
// refused.
#pragma once

#include "common/Error.h"
#include <QString>
#include <QStringList>

#include <functional>

namespace kor {

// The file could not be written; what() holds the system's reason.
class ExportError : public Error
{
public:
    explicit ExportError(QString message) : Error(Kind::Refusal, std::move(message)) {}
};

QChar exportSeparator(const QString &path);
void writeExportFile(const QString &path, const QStringList &lines);
// The same for lines handed out one at a time (`next` says false at the
// end), so a long list is never held whole.
void writeExportFile(const QString &path, const std::function<bool(QString &line)> &next);

} // namespace kor
