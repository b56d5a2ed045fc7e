// frmPack, "Pack/Repair Tables": refuses while anyone else uses the company
// or another window is open, then checks, mends and compacts every table
// with a 55-step progress bar. The window closes when OK's work ends.
#pragma once

#include "session/CompanyContext.h"
#include "session/Prompts.h"
#include "session/WindowRegistry.h"

#include <functional>

namespace kor {

class PackModel
{
public:
    static QString windowName() { return QStringLiteral("frmPack"); }

    PackModel(CompanyContext &company, WindowRegistry &windows, Prompts &prompts);

    int progressMaximum() const { return m_progressMaximum; }
    int progress() const { return m_progress; }

    // OK: true when every table was packed. Whatever the outcome (a refusal
    // or a table that failed, with its message shown) the window then closes.
    bool ok();
    // What a pack that mended nothing says when it ends.
    static QString packedMessage();

    // Called whenever the progress changes, so the window can repaint.
    std::function<void()> changed;
    // The busy cursor, shown while the tables are worked on.
    std::function<void(bool)> busy;

private:
    CompanyContext &m_company;
    WindowRegistry &m_windows;
    Prompts &m_prompts;
    int m_progressMaximum = 100;
    int m_progress = 0;
};

} // namespace kor
