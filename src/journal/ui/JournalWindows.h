// The openers of the JV windows for the main menu and toolbar.
#pragma once

#include "session/CompanyContext.h"
#include "session/PrinterCheck.h"
#include "session/Prompts.h"
#include "session/WindowRegistry.h"

class QWidget;

namespace kor {

class AreaCommands;

// ShowJVList: creates the JV list or re-reads it, switches its filter off
// and shows it on its first JV. `scaleFactor` sizes a newly made list.
void ShowJVList(CompanyContext &company, Prompts &prompts, WindowRegistry &windows, PrintingSystem &printing,
                QWidget *parent, double scaleFactor = 1.0);
// Adds "GL/JVs".
void registerJournalWindows(AreaCommands &areas);

} // namespace kor
