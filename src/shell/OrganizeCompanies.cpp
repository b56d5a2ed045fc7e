#include "shell/OrganizeCompanies.h"

#include "session/ProgramTexts.h"

namespace kor {

OrganizeCompanies::OrganizeCompanies(CompanyRegistry &companies, Prompts &prompts)
    : m_companies(companies), m_prompts(prompts), m_list(companies.names())
{
}

bool OrganizeCompanies::deleteEnabled() const
{
    return m_list.selected() >= 0 && m_list.selectedName() != SampleCompanyName();
}

void OrganizeCompanies::Remove()
{
    if (!deleteEnabled()) return;
    const QString name = m_list.selectedName();
    if (m_prompts.question(Icon::Confirmation, ProgramTitle(),
                           QStringLiteral("Delete shortcut to company '%1'?").arg(name),
                           Buttons::OkCancel) != Answer::Ok)
        return;
    m_companies.remove(name);
    m_list.RemoveSelected();
    m_changed = true;
}

} // namespace kor
