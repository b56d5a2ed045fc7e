/*
 * Runs Pack/Repair for its dialog: it tests that the company is free and no other window is shown,
 * drops hidden windows, then lets packCompany do the work while progress goes out through changed.
 * Refusals, reported errors and success each end in a message. ok returns true only when the pack
 * finished without an error, and false without a message when no database is open.
 */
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

QString PackModel::packedMessage()
{
    return QStringLiteral("Pack/Repair is complete: every table was checked and packed.");
}

bool PackModel::ok()
{
    if (!m_company.database) return false;
    Database &db = *m_company.database;
    // The hold tested here is released at once; packCompany reports InUse itself if someone opens
    // the company in between.
    if (!ExclusiveCompanyUse::available(db)) {
        m_company.refreshCompany();
        m_prompts.error(programTitle(), noOneElseMessage(programTitle()));
        return false;
    }
    if (otherWindowShown(m_windows, windowName())) {
        m_company.refreshCompany();
        m_prompts.error(programTitle(), allFormsClosedMessage());
        return false;
    }
    destroyHiddenWindows(m_windows, windowName(),
                         {QStringLiteral("frmCalendar"), QStringLiteral("frmPreview")});

    if (busy) busy(true);
    m_progressMaximum = PackSteps;
    m_progress = 0;
    if (changed) changed();
    QString failure, mends;
    try {
        const PackResult result = packCompany(db, programTitle(), [this](int step) {
            // The step is a position, not an increment: 1 at the start, 2 after the first table,
            // 55 after the last of 54.
            m_progress = step;
            if (changed) changed();
        });
        // Empty when nothing had to be mended; the user then gets packedMessage instead.
        mends = mendsMessage(result);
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
        m_prompts.information(programTitle(), mends.isEmpty() ? packedMessage() : mends);
        return true;
    }
    m_prompts.error(programTitle(), failure);
    return false;
}

} // namespace kor
