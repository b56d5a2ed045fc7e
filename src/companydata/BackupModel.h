// frmBackup, "Backup": the folder box preset to today's weekday folder, the
// checks on what was typed, and the copy of the company folder on OK.
#pragma once

#include "companydata/CompanyBackup.h"
#include "session/CompanyContext.h"
#include "session/Prompts.h"
#include "session/WindowRegistry.h"

#include <QDate>
#include <QLocale>
#include <functional>

namespace kor {

class BackupModel
{
public:
    static QString windowName() { return QStringLiteral("frmBackup"); }

    BackupModel(CompanyContext &company, WindowRegistry &windows, Prompts &prompts,
                const QDate &today = QDate::currentDate(), const QLocale &locale = QLocale());

    // The "Backup to folder:" box.
    QString folder;
    // Set when a refusal sends the focus back to the box.
    bool focusFolder() const { return m_focusFolder; }
    int filesCopied() const { return m_filesCopied; }

    // OK: checks the folder and the company, then copies. True when the copy
    // completed and the window closes; a refusal, a failed copy or a cancel
    // keeps it open (a cancel without a message).
    bool ok();
    // What a completed copy says.
    static QString backedUpMessage(int files, const QString &folder);

    // The window shows the busy cursor and the "Backing up database"
    // progress window while this is true.
    std::function<void(bool)> busy;
    // The progress window follows the copy; false when the user cancelled it.
    BackupProgress progress;

private:
    bool refuse(const QString &text);

    CompanyContext &m_company;
    WindowRegistry &m_windows;
    Prompts &m_prompts;
    bool m_focusFolder = false;
    int m_filesCopied = 0;
};

} // namespace kor
