// The New Company Wizard's model: the company page's checks and Finish, which
// stores the Company record and the 43 starter accounts.
#pragma once

#include "session/CompanyContext.h"

#include <optional>

namespace kor {

struct StarterAccount
{
    int id;
    const char *number;
    const char *name;
    int type;
    bool retainedEarnings;
};
// The starter chart, in the order it is stored.
const std::vector<StarterAccount> &starterAccounts();

class NewCompanyWizard
{
public:
    enum class Page
    {
        Company,
        Finish
    };
    enum class Focus
    {
        None,
        Name,
        FiscalYear
    };
    struct Refusal
    {
        QString message;
        Focus focus = Focus::None;
    };

    explicit NewCompanyWizard(CompanyContext &company);

    QString companyName;
    QString address[3];
    int fiscalYear;

    Page page() const { return m_page; }
    bool backEnabled() const { return m_page == Page::Finish; }
    QString forwardCaption() const;
    static QString finishText();

    // "&Next >" on the company page checks and moves on; on the finish page
    // it is "&Finish" and stores everything (DbError on failure, the wizard
    // staying open). Returns the refusal of the company page.
    std::optional<Refusal> next();
    void back();
    // Checks the company page's fields.
    std::optional<Refusal> check() const;
    // Stores the accounts and the Company record in one transaction.
    void finish();

private:
    CompanyContext &m_company;
    Page m_page = Page::Company;
};

} // namespace kor
