// JV CSV files as any bytes: all JVs are stored, balanced, or none.
#include "FuzzCompany.h"

#include "journal/JVImport.h"

#include <cstdlib>

// The first byte's low bit sets whether warnings are accepted, and the rest is the CSV. The growth
// of JV and JVDet is then checked against what the import reports.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) return 0;
    const bool acceptWarnings = data[0] & 1;
    const QString csv = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    auto db = kor::fuzz::freshCompany();
    const qint64 jvs = db->recordCount(u"JV"), lines = db->recordCount(u"JVDet");
    const kor::JVImportResult r = kor::importJVs(*db, csv, acceptWarnings);
    const bool refused = !r.refused.empty() || !r.fileError.isEmpty();
    const qint64 storedJvs = db->recordCount(u"JV") - jvs, storedLines = db->recordCount(u"JVDet") - lines;
    // A refusal must add nothing to either table; otherwise the growth must equal the reported JVs
    // and lines.
    if (refused ? storedJvs != 0 || storedLines != 0 : storedJvs != r.jvs || storedLines != r.lines)
        std::abort();
    if (!refused && r.jvs > 0) {
        // Lists JVs whose lines do not sum to zero, a null amount counting as 0: 100 and -100
        // pass, 100 and -90 leave 10 and abort.
        const auto unbalanced = db->query(QStringLiteral("SELECT JVID FROM JVDet GROUP BY JVID "
                                                         "HAVING sum(coalesce(GLAmount, 0)) <> 0"),
                                          {});
        if (!unbalanced.empty()) std::abort();
    }
    return 0;
}
