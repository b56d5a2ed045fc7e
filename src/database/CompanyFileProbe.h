// A look at a folder's company.DAT that changes nothing in it: no journal
// mode, no lock file, no repair. It tells a company database apart from
// another program's file before the company is opened for use.
#pragma once

#include <QString>

namespace kor {

enum class CompanyFileKind
{
    Company,
    // Readable, but an SQLite file without the company tables, or no SQLite file at all.
    NotCompany,
    // Could not be read this way (damaged, busy); the ordinary opening decides.
    Unknown
};

CompanyFileKind ProbeCompanyFile(const QString &dataFile);

} // namespace kor
