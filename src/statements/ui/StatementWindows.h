// The statement windows as the report selector reaches them: the editor,
// the deletion, the validation window and the preview of a statement.
#pragma once

namespace kor {

class AreaCommands;

// Fills AreaCommands::statements.
void registerStatementWindows(AreaCommands &areas);

} // namespace kor
