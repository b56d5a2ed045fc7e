// Carrying a previous version's company folder over into the open company:
// every table emptied, then filled from the old tables, converting the
// layouts of older versions where they lack fields this version has.
#pragma once

#include "database/Database.h"

#include <functional>

namespace kor {

// The tables in the order they are emptied, and in the order they are
// filled (a table a conversion looks things up in comes first).
const QStringList &importEmptyOrder();
const QStringList &importFillOrder();

// The warning shown when the old database lacks a table.
QString missingTableWarning(const QString &table);

// The checks on the typed folder, in order; the refusal text, or empty.
// Also refuses the open company's own folder under another spelling.
QString checkImportFolder(const QString &folder, const QString &currentDatabasePath);

struct ImportReport
{
    std::function<void(const QString &text)> status;
    std::function<void(int steps)> startProgress; // the bar restarts with this many steps
    std::function<void()> advance;
    std::function<void(const QString &text)> warning;
};

// Runs the import as one transaction: an import that stops leaves the open
// company exactly as before. Throws CompanyDataError: InUse when another
// user has the company open, Failed with the text to show otherwise.
void importPreviousVersion(Database &db, const QString &oldFolder, const QString &programTitle,
                           const ImportReport &report = {});

} // namespace kor
