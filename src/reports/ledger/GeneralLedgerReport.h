// "General Ledger" (TrptGeneralLedger): for one fiscal period, every account
// key with period totals in the year: its opening balance, the period's
// posted history with debits and credits, the period's totals and the
// closing balance. Lines are read from the history as pages fill, so a big
// book shows its first page at once and memory stays flat.
#pragma once

#include "common/Money.h"
#include "common/Period.h"
#include "reports/engine/PageProducer.h"
#include "reports/engine/ReportSettings.h"
#include "reports/ledger/LedgerRows.h"

#include "reports/engine/CsvRows.h"
#include <QDate>
#include <QHash>

#include <memory>
#include <optional>

namespace kor {

class Database;
class RecordStream;
class Record;

struct GeneralLedgerLine
{
    enum class Kind
    {
        Account, // the account line with the period's opening balance
        Line,    // one history record
        Footer   // the period's totals and the closing balance
    };
    Kind kind = Kind::Account;
    QString number, name; // the key's GLAccountwSubs and AccountNamewSubs
    Money opening;        // Account: PeriodOpeningBal
    // Line:
    QString sourceType;
    int jvNumber = 0;
    QDate date;
    QString description; // TransDescriptionPlus
    Money amount;        // above 0 a debit, else a credit of -amount
    // Footer:
    Money debits, credits, net, closing;
};

// "Period 03 Totals:".
QString periodTotalsLabel(GLPeriod period);

// The report's lines in printing order, read lazily: the accounts of the
// year at once, each account's history a page at a time. `accountNo`, when
// not empty, keeps only that account's keys.
class GeneralLedgerLines
{
public:
    GeneralLedgerLines(Database &db, FiscalPeriod period, const QString &accountNo = {});
    ~GeneralLedgerLines();

    bool next(GeneralLedgerLine &line);

private:
    QString descriptionPlus(const Record &history);
    QString partyText(const QString &table, const QString &idField, int id);

    Database &m_db;
    FiscalPeriod m_period;
    std::vector<LedgerRow> m_accounts;
    size_t m_next = 0;
    const LedgerRow *m_current = nullptr;
    std::unique_ptr<RecordStream> m_history;
    Money m_debits, m_credits, m_net;
    int m_lines = 0;
    // " for Name (No)" of the vendors and customers met so far; empty when not found.
    QHash<QString, QString> m_parties;
};

std::unique_ptr<PageProducer> generalLedgerReport(Database &db, FiscalPeriod period,
                                                  const ReportSettings &settings,
                                                  const QString &accountNo = {});

// Header "Kind,Account no.,Name,Source,JV no.,Date,Description,Debit,Credit,
// Balance"; kinds account, line, totals and closing; every row names its key.
// Read as lazily as the report. `db` must outlive the rows.
CsvRows generalLedgerCsv(Database &db, FiscalPeriod period, const QString &accountNo = {});

} // namespace kor
