// frmBackupOptions, "Backup Options": whether the program backs up the open
// company when it exits (Always, Never, Ask), kept in its Company record.
#pragma once

#include "companydata/CompanyBackup.h"
#include "session/CompanyContext.h"
#include "session/Prompts.h"

namespace kor {

class BackupOptionsModel
{
public:
    BackupOptionsModel(CompanyContext &company, Prompts &prompts);

    BackupOnExit choice() const { return m_choice; }
    void choose(BackupOnExit choice) { m_choice = choice; }
    bool changed() const { return m_choice != m_stored; }

    // OK: stores the choice when it changed; true when the window may close
    // (false only when storing failed and the user gave up retrying).
    bool ok();

private:
    CompanyContext &m_company;
    Prompts &m_prompts;
    BackupOnExit m_stored;
    BackupOnExit m_choice;
};

} // namespace kor
