/*
 * Settles the year box's text before reading it, and yields a filter only when that read reports
 * no error.
 */
#include "ledger/GLTotalsFilterModel.h"

namespace kor {

GLTotalsFilterModel::Result GLTotalsFilterModel::ok()
{
    m_year.leave();
    const AllBox::Value year = m_year.read(QStringLiteral("year"));
    if (!year.error.isEmpty()) return {std::nullopt, year.error};
    return {GLTotalsFilter{m_type, year.value}, {}};
}

} // namespace kor
