// The Organize Companies dialog's model: the list, Delete of a shortcut
// (never of the sample), and the "changed" result.
#pragma once

#include "session/Prompts.h"
#include "shell/CompanyListSearch.h"
#include "shell/CompanyRegistry.h"

namespace kor {

class OrganizeCompanies
{
public:
    OrganizeCompanies(CompanyRegistry &companies, Prompts &prompts);

    CompanyListSearch &list() { return m_list; }
    bool editEnabled() const { return !m_list.names().isEmpty(); }
    bool deleteEnabled() const;
    // Asks, then removes the key only: the company's folder is not touched.
    void remove();
    // New or Edit returned OK.
    void markChanged() { m_changed = true; }
    bool changed() const { return m_changed; }
    CompanyRegistry &companies() { return m_companies; }

private:
    CompanyRegistry &m_companies;
    Prompts &m_prompts;
    CompanyListSearch m_list;
    bool m_changed = false;
};

} // namespace kor
