/*
 * Works out print settings from plain numbers, treating page and copy counts below 1 as 1.
 */
#include "reports/engine/PrintPlan.h"

#include <algorithm>

namespace kor {

PrintDialogSetup initialPrintSetup(int pageCount)
{
    PrintDialogSetup setup;
    const int last = std::max(pageCount, 1);
    setup.maxPage = last;
    setup.toPage = last;
    setup.collate = pageCount >= 2;
    return setup;
}

// Three collated copies give {3, 1}; uncollated, a printer able to make three gives {1, 3}.
PrintJobs planPrintJobs(int copies, bool collate, int printerCopies)
{
    copies = std::max(copies, 1);
    if (collate && copies > 1) return {copies, 1};
    if (printerCopies < copies) return {copies, 1};
    return {1, copies};
}

} // namespace kor
