#include "database/CompanyFileProbe.h"

#include "common/SafeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtEndian>
#include <sqlite3.h>

namespace kor {

CompanyFileKind probeCompanyFile(const QString &dataFile)
{
    sqlite3 *db = nullptr;
    // Immutable: no locks, no journal, no write-ahead files beside it; the
    // file is only read. A company file is never in write-ahead mode.
    const QByteArray uri = QUrl::fromLocalFile(dataFile).toEncoded() + "?immutable=1";
    int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    int companyTables = 0;
    if (rc == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        // Tables every company has, in every version.
        rc = sqlite3_prepare_v2(db,
                                "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                "('Company', 'GLAccnt', 'JV', 'JVDet', 'GLHist')",
                                -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                companyTables = sqlite3_column_int(stmt, 0);
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    if ((rc & 0xff) == SQLITE_NOTADB) return CompanyFileKind::NotCompany;
    if (rc != SQLITE_OK) return CompanyFileKind::Unknown;
    return companyTables == 5 ? CompanyFileKind::Company : CompanyFileKind::NotCompany;
}

std::optional<CutShortFile> probeCutShort(const QString &dataFile)
{
    if (QFileInfo(dataFile + QStringLiteral("-journal")).size() > 0) return std::nullopt;
    QFile f;
    if (!openRegularFile(f, dataFile).isEmpty()) return std::nullopt;
    const QByteArray h = f.read(100);
    if (h.size() < 100 || !h.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return std::nullopt;
    const auto be32 = [&](int at) { return qFromBigEndian<quint32>(h.constData() + at); };
    const quint16 rawSize = qFromBigEndian<quint16>(h.constData() + 16);
    const qint64 pageSize = rawSize == 1 ? 65536 : rawSize;
    // The header's page count counts only when the engine itself would trust
    // it: the change counter and the "valid for" counter agree.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || be32(24) != be32(92) || be32(28) == 0)
        return std::nullopt;
    const qint64 wanted = be32(28);
    if (f.size() >= wanted * pageSize) return std::nullopt;
    return CutShortFile{pageSize, f.size(), wanted};
}

} // namespace kor
