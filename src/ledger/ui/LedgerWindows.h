// The openers of the GL Totals and GL History windows.
#pragma once

namespace kor {

class AreaCommands;

// Adds "GL/Totals" and "GL/History". Their argument, when a window hands
// one over, is a GLAccountID, or a map of GLAccountID and GLYear.
void registerLedgerWindows(AreaCommands &areas);

} // namespace kor
