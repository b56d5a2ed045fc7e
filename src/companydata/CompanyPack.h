// Pack/Repair: every company table, in a fixed order, checked and mended,
// then compacted with its indexes rebuilt, with the company held exclusively.
#pragma once

#include "database/Database.h"

#include <functional>
#include <optional>
#include <vector>

namespace kor {

// The tables in the order they are packed (all 54).
const QStringList &packOrder();

// The progress has this many steps: one at the start, one per table.
constexpr int PackSteps = 55;

// A table that Pack/Repair found damaged and mended.
struct TableMend
{
    QString table;
    qint64 rowsKept = 0;
    // Rows that could not be read; empty when no tree of the table could count them.
    std::optional<qint64> rowsLost;
    // False when rebuilding the indexes was enough.
    bool rowsRebuilt = false;
};
// One line for the user: "GLHist.DAT: rebuilt with 812 records; 3 lost".
QString describeMend(const TableMend &mend);

struct PackResult
{
    // Where the files were copied before anything was mended (local companies).
    QString backupFolder;
    std::vector<TableMend> mended;
};

// What the user is told after a pack that mended tables; empty when none was damaged.
QString mendsMessage(const PackResult &result);

// The folder the company's files are copied to before a pack.
QString packBackupFolder(const QString &companyFolder);

// Copies the company's files into packBackupFolder first (local companies),
// then packs every table. `progress(step)` is called with 1 at the start
// and once more after each table, up to PackSteps. Throws
// CompanyDataError: InUse when another user has the company open, Failed
// when a table cannot be mended (the tables before it are already packed).
PackResult packCompany(Database &db, const QString &programTitle,
                       const std::function<void(int step)> &progress = {});

// Mends one damaged table, as opening a company does for its Company table:
// the indexes are rebuilt and, when the rows themselves are damaged, the
// table is rebuilt from the rows that can still be read (the rest are lost).
// Throws CompanyDataError: InUse when another user has the company open,
// Failed when it cannot be mended.
void repairTable(Database &db, const QString &table, const QString &programTitle);

} // namespace kor
