/*
 * Handles OK in the import dialog: it checks the folder, asks for confirmation, makes sure that no
 * other user or window is using the company, then runs importPreviousVersion and turns its reports
 * into status text and progress. A failed check keeps the dialog open through refuse. Once the
 * import has started the outcome is Imported even if it stopped with an error, and completed()
 * tells whether it reached its end. The dialog learns of new state through changed and busy.
 */
#include "companydata/ImportModel.h"

#include "companydata/CompanyDataError.h"
#include "companydata/ExclusiveCompanyUse.h"
#include "companydata/OtherWindows.h"
#include "companydata/PreviousVersionImport.h"
#include "session/ProgramTexts.h"

namespace kor {

ImportModel::ImportModel(CompanyContext &company, WindowRegistry &windows, Prompts &prompts)
    : m_company(company), m_windows(windows), m_prompts(prompts)
{
}

ImportModel::Outcome ImportModel::refuse(const QString &text)
{
    m_focusFolder = true;
    m_prompts.error(programTitle(), text);
    return Outcome::StayOpen;
}

ImportModel::Outcome ImportModel::ok()
{
    m_focusFolder = false;
    if (!m_company.database) return Outcome::Cancelled;
    Database &db = *m_company.database;
    const QString current = m_company.databasePath.isEmpty() ? db.location() : m_company.databasePath;
    const QString refusal = checkImportFolder(folder, current);
    if (!refusal.isEmpty()) return refuse(refusal);
    // Enter must not wipe the company: Cancel is the default.
    if (m_prompts.question(Icon::Warning, programTitle(), confirmationText(), Buttons::OkCancel,
                           Answer::Cancel) != Answer::Ok)
        return Outcome::Cancelled;
    // Only an early test: the hold is released again, so another user can still open the company
    // before the import begins.
    if (!ExclusiveCompanyUse::available(db)) {
        m_company.refreshCompany();
        return refuse(noOneElseMessage(programTitle()));
    }
    if (otherWindowShown(m_windows, windowName())) {
        m_company.refreshCompany();
        return refuse(allFormsClosedMessage());
    }
    destroyHiddenWindows(
        m_windows, windowName(),
        {QStringLiteral("frmCalendar"), QStringLiteral("frmDialer"), QStringLiteral("frmPreview")});

    m_buttonsEnabled = false;
    // A first maximum for the progress; startProgress replaces it and sets the count back to 0
    // when the import calls it.
    m_progressMaximum = int(importEmptyOrder().size());
    m_progress = 0;
    if (busy) busy(true);
    notifyChanged();
    ImportReport report;
    report.status = [this](const QString &text) {
        m_statusText = text;
        notifyChanged();
    };
    report.startProgress = [this](int steps) {
        m_progressMaximum = steps;
        m_progress = 0;
        notifyChanged();
    };
    report.advance = [this] {
        ++m_progress;
        notifyChanged();
    };
    report.warning = [this](const QString &text) { m_prompts.warning(programTitle(), text); };
    QString failure;
    try {
        importPreviousVersion(db, folder, programTitle(), report);
        m_completed = true;
    } catch (const CompanyDataError &e) {
        // Both error types are reduced to text here, so the steps below still run and the message
        // appears after the buttons are enabled again.
        failure = e.message();
    } catch (const DbError &e) {
        failure = e.message();
    }
    // The Company record is read again whatever happened: after an import
    // that stopped it is the record from before, since nothing was kept.
    m_company.refreshCompany();
    if (busy) busy(false);
    m_buttonsEnabled = true;
    notifyChanged();
    if (!failure.isEmpty()) m_prompts.error(programTitle(), failure);
    return Outcome::Imported;
}

} // namespace kor
