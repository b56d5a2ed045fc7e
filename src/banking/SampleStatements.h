// Statement files for the sample company's three banks, so that a new user
// can try import, matching, rules and reconciliation on the sample at once.
// The sample's JVs are dated for the month before the one it was made in,
// so the files are written from the company itself: its JV lines on each
// bank's account in that month, plus two lines of one payee and a fee the
// books do not have, for a rule to learn and propose.
#pragma once

#include "database/Database.h"

#include <QStringList>

namespace kor {

// Writes an OFX file for the first bank, a CAMT.053 file for the second and
// a CSV file (date, amount, payee, description) for the third into
// `folder`; returns the files written. A BankingError when the company has
// no bank.
QStringList writeSampleStatements(Database &db, const QString &folder);

} // namespace kor
