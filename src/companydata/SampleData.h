// The sample company: a small trading company's books in three currencies,
// written into a freshly created, empty company database. Record IDs,
// numbers and amounts are fixed; only dates and the regional names vary.
#pragma once

#include "database/Database.h"

#include <QDate>

namespace kor {

enum class SampleRegion
{
    Generic,
    Canada
};

// Canada when the system's country is Canada, else the generic variant.
SampleRegion sampleRegionFromLocale();

// The sample company's name in each variant.
QString sampleCompanyTitle(SampleRegion region);

// Writes the sample into an empty company, all in one transaction, with
// every date anchored to the month of `today`. Throws DbError.
void LoadSampleData(Database &db, SampleRegion region, const QDate &today = QDate::currentDate());

} // namespace kor
