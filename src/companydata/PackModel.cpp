#include "companydata/PackModel.h"

#include "companydata/CompanyDataError.h"
#include "companydata/CompanyPack.h"
#include "companydata/ExclusiveCompanyUse.h"
#include "companydata/OtherWindows.h"
#include "session/ProgramTexts.h"

namespace kor {

PackModel::PackModel(CompanyContext &company, WindowRegistry &windows, Prompts &prompts)
    : m_company(company), m_windows(windows), m_prompts(prompts)
{
}

QString PackModel::PackedMessage()
{
    return QStringLiteral("Pack/Repair is complete: every table was checked and packed.");
}

bool PackModel::Ok()
{
    if (!m_company.database) return false;
    Database &db = *m_company.database;
    if (!ExclusiveCompanyUse::available(db)) {
        m_company.refreshCompany();
        m_prompts.error(ProgramTitle(), NoOneElseMessage(ProgramTitle()));
        return false;
    }
    if (OtherWindowShown(m_windows, WindowName())) {
        m_company.refreshCompany();
        m_prompts.error(ProgramTitle(), AllFormsClosedMessage());
        return false;
    }
    DestroyHiddenWindows(m_windows, WindowName(),
                         {QStringLiteral("frmCalendar"), QStringLiteral("frmPreview")});

    if (busy) busy(true);
    m_progressMaximum = PackSteps;
    m_progress = 0;
    if (changed) changed();
    QString failure, mends;
    try {
        const PackResult result = PackCompany(db, ProgramTitle(), [this](int step) {
            m_progress = step;
            if (changed) changed();
        });
        mends = MendsMessage(result);
    } catch (const CompanyDataError &e) {
        failure = e.message();
    } catch (const DbError &e) {
        failure = e.message();
    }
    if (busy) busy(false);
    // Only the Company record is read again; every other window reads its
    // tables afresh when it is next used.
    m_company.refreshCompany();
    if (failure.isEmpty()) {
        // The user is told it ended, not left to guess from a closed window.
        m_prompts.information(ProgramTitle(), mends.isEmpty() ? PackedMessage() : mends);
        return true;
    }
    m_prompts.error(ProgramTitle(), failure);
    return false;
}

} // namespace kor
