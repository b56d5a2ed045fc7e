// What one run of a financial statement is: the statement, the period and the
// sub-accounts chosen, as the report selector hands it to the computation.
#pragma once

#include <QString>

namespace kor {

// One run of a financial statement as the report selector hands it over.
struct StatementRun
{
    int stmtId = 0;
    int period = 0;
    int year = 0;
    // SubAccountID of each level; 0 for none.
    int subAccountIds[3] = {0, 0, 0};
    // The chosen sub-accounts' names in level order, joined by " - ".
    QString subAccountCaption;
};

} // namespace kor
