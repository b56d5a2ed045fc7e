/*
 * Builds the filter from the type and the year box; an error from the box gives no filter.
 */
#include "ledger/GLTotalsFilterModel.h"

namespace kor {

GLTotalsFilterModel::Result GLTotalsFilterModel::Ok()
{
    m_year.Leave();
    const AllBox::Value year = m_year.Read(QStringLiteral("year"));
    if (!year.error.isEmpty()) return {std::nullopt, year.error};
    return {GLTotalsFilter{m_type, year.value}, {}};
}

} // namespace kor
