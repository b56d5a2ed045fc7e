// KOR_NOCASE, the comparison rule of a company file's name indexes: text
// compared ignoring case for every letter, not only ASCII as SQLite's NOCASE
// does; the same rule as the PostgreSQL indexes'. Every connection that
// writes a company file must have it, or SQLite refuses the indexed tables.
#pragma once

struct sqlite3;

namespace kor {

// False when SQLite refused the registration.
bool registerFoldedCollation(sqlite3 *connection);

} // namespace kor
