// The banking area's reports: the Bank Book of one bank under its filter,
// and a reconciliation (finished, or as it stands in the window) with the
// outstanding records that explain the book balance from the statement's.
#pragma once

#include "banking/BankBook.h"
#include "banking/Reconciliation.h"
#include "reports/engine/CsvRows.h"
#include "reports/engine/PageProducer.h"
#include "reports/engine/ReportSettings.h"

#include <memory>

namespace kor {

// `db` must outlive the producer and the rows.
std::unique_ptr<PageProducer> bankBookReport(Database &db, int bankId, const BankBookFilter &filter,
                                             const ReportSettings &settings);
CsvRows bankBookCsv(Database &db, int bankId, const BankBookFilter &filter);

struct ReconReportData
{
    QString bankName, glAccount, accountName;
    int recnId = 0; // 0 while not finished
    QDate stmtDate;
    Money stmtBalance, openingBalance, clearedBalance;
    int clearedCount = 0;
    std::vector<ReconItem> deposits, payments; // outstanding, oldest first
    Money bookBalance;                         // posted, up to the statement date

    Money outstandingDeposits() const;
    Money outstandingPayments() const;
    // What the statement and the outstanding records make; the book balance
    // when everything is explained.
    Money explainedBalance() const { return stmtBalance + outstandingDeposits() + outstandingPayments(); }
};
// A finished reconciliation, its outstanding records as they stood at its
// finish (uncleared, or cleared only by a later reconciliation). A
// BankingError when there is none of that id.
ReconReportData finishedReconReport(Database &db, int recnId);
// The reconciliation being worked on: its unticked records are outstanding.
ReconReportData openReconReport(Database &db, const Reconciliation &recon);

std::unique_ptr<PageProducer> bankRecReport(ReconReportData data, const ReportSettings &settings);
CsvRows bankRecCsv(ReconReportData data);

} // namespace kor
