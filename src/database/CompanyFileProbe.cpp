#include "database/CompanyFileProbe.h"

#include <QUrl>
#include <sqlite3.h>

namespace kor {

CompanyFileKind ProbeCompanyFile(const QString &dataFile)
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

} // namespace kor
