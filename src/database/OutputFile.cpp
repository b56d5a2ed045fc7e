/*
 * Checks the name of an output path against a company's own file names, and hands the path to the
 * atomic write only when it passes; either step answers with a reason, or with an empty string on
 * success.
 */
#include "database/OutputFile.h"

#include "common/SafeFiles.h"
#include "database/Database.h"
#include "database/audit/AuditAnchor.h"
#include "database/locks/FileLockBackend.h"

#include <QFileInfo>

namespace kor {

QString companyFileRefusal(const QString &path)
{
    const QString name = QFileInfo(realPath(path)).fileName();
    const QString data = Database::dataFileName();
    // Case is ignored because on some file systems a name in another case opens the same file.
    const auto is = [&](const QString &companyFile) {
        return name.compare(companyFile, Qt::CaseInsensitive) == 0;
    };
    // The engine's journals are named after the data file (-journal, -wal, -shm).
    if (is(data) || is(FileLockBackend::lockFileName()) || is(AuditKeeper::keyFileName()) ||
        is(AuditKeeper::anchorFileName()) || name.startsWith(data + u'-', Qt::CaseInsensitive))
        return QStringLiteral("it is a company's own file");
    return {};
}

QString writeOutputFile(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    if (QString no = companyFileRefusal(path); !no.isEmpty()) return no;
    return writeFileAtomically(path, write);
}

} // namespace kor
