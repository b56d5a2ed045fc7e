/*
 * Deletes the selected company's shortcut after a confirmation and keeps the registry and the
 * shown list in step. remove() repeats the deleteEnabled() check, so a call with no selection or
 * with the sample selected changes nothing.
 */
#include "shell/OrganizeCompanies.h"

#include "session/ProgramTexts.h"

namespace kor {

OrganizeCompanies::OrganizeCompanies(CompanyRegistry &companies, Prompts &prompts)
    : m_companies(companies), m_prompts(prompts), m_list(companies.names())
{
}

bool OrganizeCompanies::deleteEnabled() const
{
    return m_list.selected() >= 0 && m_list.selectedName() != sampleCompanyName();
}

void OrganizeCompanies::remove()
{
    if (!deleteEnabled()) return;
    const QString name = m_list.selectedName();
    if (m_prompts.question(Icon::Confirmation, programTitle(),
                           QStringLiteral("Delete shortcut to company '%1'?").arg(name),
                           Buttons::OkCancel) != Answer::Ok)
        return;
    m_companies.remove(name);
    m_list.removeSelected();
    // Set only past the confirmation, so a cancelled delete leaves changed() as it was.
    m_changed = true;
}

} // namespace kor
