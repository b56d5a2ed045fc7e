// A look at a folder's company.DAT that changes nothing in it: no journal
// mode, no lock file, no repair. It tells a company database apart from
// another program's file before the company is opened for use.
#pragma once

#include <QString>

#include <optional>

namespace kor {

enum class CompanyFileKind
{
    Company,
    // Readable, but an SQLite file without the company tables, or no SQLite file at all.
    NotCompany,
    // Could not be read this way (damaged, busy); the ordinary opening decides.
    Unknown
};

CompanyFileKind probeCompanyFile(const QString &dataFile);

// A data file shorter than its own header says it is: a copy or a full disk
// stopped early. The engine then refuses the whole file, though the pages it
// still holds may be read once the file has its length back.
struct CutShortFile
{
    qint64 pageSize = 0;
    qint64 bytesHeld = 0;
    qint64 pagesWanted = 0;
    qint64 pagesHeld() const { return bytesHeld / pageSize; }
};

// Empty when the file is whole, is no database, or has a journal beside it
// (the engine rolls that back first, which may restore the length itself).
std::optional<CutShortFile> probeCutShort(const QString &dataFile);

} // namespace kor
