/*
 * Reloads the context's Company record from the open database.
 */
#include "session/CompanyContext.h"

namespace kor {

void CompanyContext::refreshCompany()
{
    // Without a database the old record is dropped, so companyName() turns empty.
    company = database ? database->first(Selection{.table = QStringLiteral("Company")}) : std::nullopt;
}

} // namespace kor
