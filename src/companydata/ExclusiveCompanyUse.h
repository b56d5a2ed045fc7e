// The whole company held to oneself for the length of a backup, pack or
// import: the session's shared open is converted to exclusive and back.
#pragma once

#include "database/Database.h"

namespace kor {

class ExclusiveCompanyUse
{
public:
    // Throws CompanyDataError (InUse) when another user or window has the
    // company open.
    ExclusiveCompanyUse(Database &db, const QString &programTitle);
    ~ExclusiveCompanyUse();
    ExclusiveCompanyUse(const ExclusiveCompanyUse &) = delete;
    ExclusiveCompanyUse &operator=(const ExclusiveCompanyUse &) = delete;

    // Whether the company is free now; the check alone, as backup on exit needs.
    static bool available(Database &db);

private:
    Database &m_db;
};

} // namespace kor
