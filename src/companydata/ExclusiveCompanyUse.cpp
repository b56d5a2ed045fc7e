/*
 * Takes the exclusive hold on the company in the constructor and gives it back in the destructor,
 * both under the same session owner.
 */
#include "companydata/ExclusiveCompanyUse.h"

#include "companydata/CompanyDataError.h"

namespace kor {

ExclusiveCompanyUse::ExclusiveCompanyUse(Database &db, const QString &programTitle) : m_db(db)
{
    // A throw from the checks below skips the destructor, so closeCompany never runs for a hold
    // that was not granted.
    const LockResult r = db.locks().openCompany(db.sessionOwner(), LockMode::Exclusive);
    if (r.status == LockStatus::Refused)
        throw CompanyDataError(CompanyDataError::Kind::InUse, noOneElseMessage(programTitle));
    if (!r.granted()) throw CompanyDataError(CompanyDataError::Kind::Failed, r.message);
}

ExclusiveCompanyUse::~ExclusiveCompanyUse()
{
    // The session holds the company shared underneath; closing drops only
    // the exclusive hold taken above.
    m_db.locks().closeCompany(m_db.sessionOwner());
}

// A true answer holds only for that moment, since the hold is released again at once.
bool ExclusiveCompanyUse::available(Database &db)
{
    const LockResult r = db.locks().openCompany(db.sessionOwner(), LockMode::Exclusive);
    if (!r.granted()) return false;
    db.locks().closeCompany(db.sessionOwner());
    return true;
}

} // namespace kor
