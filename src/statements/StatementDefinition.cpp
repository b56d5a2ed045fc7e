/*
 * Answers lookups on a loaded definition by scanning its lists, keyed by line Seq.
 */
#include "statements/StatementDefinition.h"

#include <algorithm>

namespace kor {

// The pointer leads into `lines`, so it is valid only until that list changes; an unknown Seq
// gives null.
const StatementLine *StatementDefinition::lineBySeq(int seq) const
{
    const auto it =
        std::find_if(lines.begin(), lines.end(), [seq](const StatementLine &l) { return l.seq == seq; });
    return it == lines.end() ? nullptr : &*it;
}

std::vector<AccountRange> StatementDefinition::rangesOf(int seq) const
{
    std::vector<AccountRange> result;
    for (const StatementRange &r : ranges)
        if (r.seq == seq) result.push_back(r.range);
    return result;
}

std::vector<int> StatementDefinition::totalsOf(int seq) const
{
    std::vector<int> result;
    for (const StatementLink &l : links)
        if (l.seq == seq) result.push_back(l.totalLineSeq);
    return result;
}

std::vector<int> StatementDefinition::detailsInto(int totalSeq) const
{
    std::vector<int> result;
    for (const StatementLink &l : links)
        if (l.totalLineSeq == totalSeq) result.push_back(l.seq);
    // Sorting keeps duplicates, so a detail linked twice to one total is added twice by
    // ComputeStatement.
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace kor
