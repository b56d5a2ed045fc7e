// Budget CSV files as any bytes: every row is stored, or none.
#include "FuzzCompany.h"

#include "ledger/BudgetImport.h"

#include <cstdlib>

// The low bit of the first byte decides whether warnings are accepted and the remaining bytes are
// the CSV; after a refusal, the record counts must equal those taken before the import, or the run
// aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) return 0;
    const bool acceptWarnings = data[0] & 1;
    const QString csv = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    auto db = kor::fuzz::freshCompany();
    const QList<qint64> before = kor::fuzz::recordCounts(*db);
    const kor::BudgetImportResult r = kor::importBudget(*db, csv, acceptWarnings);
    if ((!r.refused.empty() || !r.fileError.isEmpty()) && kor::fuzz::recordCounts(*db) != before)
        std::abort();
    return 0;
}
