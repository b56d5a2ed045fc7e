// What the print dialog starts with for a report, and how a request for
// several copies becomes print jobs: pure decisions, kept apart from printers.
#pragma once

namespace kor {

struct PrintDialogSetup
{
    int minPage = 1;
    int maxPage = 1;
    int fromPage = 1;
    int toPage = 1;
    int copies = 1;
    bool collate = false;
    bool printToFile = false; // the dialog offers no print-to-file
};

// The whole report selected, 1 copy, collation on from two pages up.
PrintDialogSetup initialPrintSetup(int pageCount);

struct PrintJobs
{
    int jobs = 1;         // times the page range is sent
    int deviceCopies = 1; // copy count set on the printer for each job
    bool operator==(const PrintJobs &) const = default;
};

// `printerCopies` is how many copies the printer will make of one job once
// asked for `copies` (1 for a driver that cannot make copies). Collated
// copies are printed as one job per copy; a printer that falls short gets
// one job per copy with its own count at 1, so no copy is ever doubled;
// otherwise the printer makes the copies of a single job.
PrintJobs planPrintJobs(int copies, bool collate, int printerCopies);

} // namespace kor
