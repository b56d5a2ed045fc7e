// The GL Totals export: a line of the 23 column names, then one line per
// row with the stored amounts in their shortest plain form, whatever the
// data choice.
#pragma once

#include "ledger/GLTotals.h"

namespace kor {

QStringList glTotalsExportLines(const std::vector<GLTotalsRow> &rows, QChar separator);

} // namespace kor
