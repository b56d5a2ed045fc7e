// Account and sub-account CSV files as any bytes: the import stores every
// row or, when it refuses any, nothing at all.
#include "FuzzCompany.h"

#include "accounts/ChartImport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) return 0;
    const kor::ChartLevel level{data[0] % 4}; // the first byte picks the list
    const QString csv = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    auto db = kor::fuzz::freshCompany();
    const QList<qint64> before = kor::fuzz::recordCounts(*db);
    const kor::ChartImportResult r = kor::importChart(*db, level, csv);
    const bool refused = !r.refused.empty() || !r.fileError.isEmpty();
    if (refused && kor::fuzz::recordCounts(*db) != before) std::abort();
    if (!refused && r.stored > 0 && kor::fuzz::recordCounts(*db) == before) std::abort();
    return 0;
}
