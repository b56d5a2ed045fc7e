// The open company as the windows see it: its database, its Company record,
// the login state and the settings that decide how it was reached. One object
// passed to whoever needs it; there is no global company.
#pragma once

#include "database/Database.h"

#include <memory>
#include <optional>

namespace kor {

class LookUps;

struct CompanyContext
{
    std::unique_ptr<Database> database;
    // Folder or server database name (CurrentDatabasePath).
    QString databasePath;
    // The Company record as last read; empty for a company not set up yet.
    std::optional<Record> company;
    bool securityActive = false;
    QString currentUserName;
    // dmLookUps, the program's one shared lookup cache: owned by the program
    // for the whole run and re-read against whichever company is open. Null
    // where nothing keeps one (the command-line tool).
    LookUps *lookups = nullptr;

    // Re-reads the Company record after a window stored it.
    void refreshCompany();
    QString companyName() const { return company ? company->text(u"CompanyName") : QString(); }
};

} // namespace kor
