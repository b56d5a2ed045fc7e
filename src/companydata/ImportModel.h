// frmImport, "Import Data from a Previous Version": the checks on the old
// folder, the confirmation, then every table emptied and filled from the old
// database with status texts, progress and the missing-table warnings.
#pragma once

#include "session/CompanyContext.h"
#include "session/Prompts.h"
#include "session/WindowRegistry.h"

#include <functional>

namespace kor {

class ImportModel
{
public:
    static QString windowName() { return QStringLiteral("frmImport"); }
    static QString confirmationText()
    {
        return QStringLiteral(
            "This will delete current data and import old data...\rDo you want to continue?");
    }

    enum class Outcome
    {
        StayOpen,  // a check refused: the dialog stays with the focus on the box
        Cancelled, // the confirmation was not answered OK
        Imported   // the import ran (to its end or to an error shown)
    };

    ImportModel(CompanyContext &company, WindowRegistry &windows, Prompts &prompts);

    // "Folder containing old database:".
    QString folder;
    bool focusFolder() const { return m_focusFolder; }
    const QString &statusText() const { return m_statusText; }
    int progressMaximum() const { return m_progressMaximum; }
    int progress() const { return m_progress; }
    bool buttonsEnabled() const { return m_buttonsEnabled; }
    // Whether the import reached its end (the company is then ready to use).
    bool completed() const { return m_completed; }

    // OK: the dialog closes with OK on Imported, with Cancel on Cancelled.
    Outcome ok();

    // Called whenever the status text, progress or buttons change.
    std::function<void()> changed;
    std::function<void(bool)> busy;

private:
    Outcome refuse(const QString &text);
    void notifyChanged()
    {
        if (changed) changed();
    }

    CompanyContext &m_company;
    WindowRegistry &m_windows;
    Prompts &m_prompts;
    bool m_focusFolder = false;
    QString m_statusText;
    int m_progressMaximum = 100;
    int m_progress = 0;
    bool m_buttonsEnabled = true;
    bool m_completed = false;
};

} // namespace kor
