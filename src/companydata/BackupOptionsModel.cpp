#include "companydata/BackupOptionsModel.h"

#include "session/EditError.h"

namespace kor {

BackupOptionsModel::BackupOptionsModel(CompanyContext &company, Prompts &prompts)
    : m_company(company), m_prompts(prompts),
      m_stored(company.company ? backupOnExitFrom(company.company->value(u"BackupOnExit"))
                               : BackupOnExit::NotChosen),
      m_choice(m_stored)
{
}

bool BackupOptionsModel::ok()
{
    if (!changed() || !m_company.company || !m_company.database) return true;
    const bool stored = withEditError(
        m_prompts, QStringLiteral("tblCompany"),
        [&] {
            // Built from the record as last read: when someone else changed
            // it meanwhile the store is refused and the record re-read, so
            // the next OK writes the choice without undoing their change.
            const Record original = *m_company.company;
            Record changedRecord = original;
            changedRecord.setValue(
                u"BackupOnExit", m_choice == BackupOnExit::NotChosen ? QVariant() : QVariant(int(m_choice)));
            m_company.database->update(original, changedRecord);
        },
        [&] { m_company.refreshCompany(); });
    if (!stored) return false;
    m_company.refreshCompany();
    m_stored = m_choice;
    return true;
}

} // namespace kor
