// Writes what a posted JV leaves in the ledger: history records, and the
// period totals of each AccountKey and year. Totals are gathered in memory
// and written once per batch, so a run over many JVs touches each total
// row once instead of once per line.
#pragma once

#include "common/AccountKey.h"
#include "database/Database.h"

#include <array>
#include <map>
#include <optional>

namespace kor {

// One history record, as posting writes it.
struct HistoryEntry
{
    AccountKey key;
    int year = 0;
    int period = 0;
    QString source;
    QString transType;
    int jvNumber = 0;
    QDate transDate;
    QString description;
    qint64 amount = 0; // ten-thousandths
    // The vendor, invoice, cheque, customer and payment IDs of the JV;
    // history keeps an empty one as 0.
    std::array<std::optional<int>, 6> documentIds{};
    std::optional<int> jvId;
};

class LedgerWriter
{
public:
    // `owner` holds the GLActual table lock the writer works under.
    LedgerWriter(Database &db, LockOwnerId owner);

    void appendHistory(const HistoryEntry &entry);
    // Adds to the cell of a period in the key's total row of that year.
    void addToTotals(const AccountKey &key, int year, int period, qint64 amount);
    // Writes the gathered history and totals; call before the transaction commits.
    void flush();
    // Drops what was gathered but not flushed, and ends an unfinished bulk
    // write, so the connection can roll the transaction back.
    void abandon();
    qint64 historyWritten() const { return m_historyWritten; }

private:
    void applyDelta(const AccountKey &key, int year, int period, qint64 amount);

    Database &m_db;
    LockOwnerId m_owner;
    const TableLayout &m_historyTable;
    std::vector<const FieldDef *> m_historyFields;
    int m_descriptionSize = 0;
    // History goes through the engine's bulk path: posting writes far more
    // history than anything else, and per-statement overhead would dominate.
    std::unique_ptr<Database::BulkInsert> m_history;
    std::vector<QVariant> m_row;
    bool m_haveDate = false;
    QDate m_lastDate;
    QVariant m_lastStoredDate;
    std::map<QString, Database::Statement> m_updateTotals;
    std::map<std::tuple<AccountKey, int, int>, qint64> m_pending;
    qint64 m_historyWritten = 0;
};

// The JV's document IDs in the order of HistoryEntry::documentIds.
inline constexpr const char16_t *kDocumentIdFields[6] = {u"VendorID",   u"APInvoiceID", u"ChequeID",
                                                         u"CustomerID", u"ARInvoiceID", u"PaymentID"};

} // namespace kor
