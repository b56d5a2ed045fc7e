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

#include "common/Error.h"
#include "statements/StatementDefinition.h"

namespace kor {

// A text that cannot be read as a statement; the message names the line.
class StatementTextError : public Error
{
public:
    explicit StatementTextError(QString message) : Error(Kind::Refusal, std::move(message)) {}
};

QString writeStatementText(const StatementDefinition &def);
// Parses and checks the text by the editor's rules; Seq and LineNo are
// numbered 1, 2, ... in file order.
StatementDefinition readStatementText(const QString &text);

} // namespace kor
