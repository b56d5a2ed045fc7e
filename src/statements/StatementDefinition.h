// A statement definition as stored: the header, its lines in print order,
// the account ranges of its detail lines and the links from detail lines to
// the totals they add into.
#pragma once

#include "statements/StatementTypes.h"

#include <QString>
#include <vector>

namespace kor {

struct StatementLine
{
    int seq = 0;    // identity within the statement, given once
    int lineNo = 0; // print position
    QString heading;
    QString type;
};

struct StatementRange
{
    int seq = 0; // the detail line
    AccountRange range;
};

struct StatementLink
{
    int seq = 0;          // the detail line
    int totalLineSeq = 0; // the total it adds into
};

struct StatementDefinition
{
    int stmtId = 0;
    QString title;
    QString format;
    std::vector<StatementLine> lines;   // LineNo order
    std::vector<StatementRange> ranges; // per line, account-number order of From
    std::vector<StatementLink> links;   // per line, in the order entered

    const StatementLine *lineBySeq(int seq) const;
    std::vector<AccountRange> rangesOf(int seq) const;
    std::vector<int> totalsOf(int seq) const;
    // The detail lines linked to a total, in the order their links sort by
    // (detail line Seq).
    std::vector<int> detailsInto(int totalSeq) const;
};

} // namespace kor
