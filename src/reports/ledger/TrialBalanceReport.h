// "Trial Balance" (TrptTrialBalance): for one fiscal period, every account key
// with actual or budget figures in the year, with the period's change and the
// balance at its end for the actuals and for the budget. Computed from the
// period totals alone (never from history), then laid out or written as CSV.
#pragma once

#include "common/Money.h"
#include "common/Period.h"
#include "reports/engine/PageProducer.h"
#include "reports/engine/ReportSettings.h"

#include "reports/engine/CsvRows.h"

#include <array>
#include <memory>
#include <vector>

namespace kor {

class Database;

struct TrialBalanceLine
{
    QString number; // GLAccountwSubs
    QString name;   // AccountNamewSubs
    QString typeName;
    Money actualChange, actualBalance, budgetChange, budgetBalance;
};

struct TrialBalance
{
    FiscalPeriod period;
    std::vector<TrialBalanceLine> lines;
    TrialBalanceLine totals; // the four sums; no number, name or type
};

TrialBalance computeTrialBalance(Database &db, FiscalPeriod period);

std::unique_ptr<PageProducer> trialBalanceReport(TrialBalance balance, const ReportSettings &settings);

// Header "Account no.,Name,Type,Actual Change,Actual Balance,Budget Change,
// Budget Balance", one row per printed line, "Report Totals:" last.
CsvRows trialBalanceCsv(TrialBalance balance);

} // namespace kor
