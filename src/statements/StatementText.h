// A statement definition as a readable text file, so a bookkeeper can copy
// a statement between companies and keep it under version control:
//
//   Title: Income Statement
//   Format: Net Change: Simple
//   Heading: Revenue
//   Detail Revenue:   Sales
//     Accounts: 4000 .. 4999
//     Adds into: Total Revenue
//   Total Revenue: Total Revenue
//
// A line's heading is everything after "Type: ", leading blanks included.
// Totals are named by their heading, which must name exactly one total line.
#pragma once

#include "statements/StatementDefinition.h"

#include <stdexcept>

namespace kor {

// A text that cannot be read as a statement; the message names the line.
class StatementTextError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

QString WriteStatementText(const StatementDefinition &def);
// Parses and checks the text by the editor's rules; Seq and LineNo are
// numbered 1, 2, ... in file order.
StatementDefinition ReadStatementText(const QString &text);

} // namespace kor
