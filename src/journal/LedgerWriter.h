// Writes what a posted JV leaves in the ledger: history records, and the
// period totals of each AccountKey and year. Totals are gathered in memory
// and written once per batch, so a run over many JVs touches each total
// row once instead of once per line, and the rows of a batch are read and
// written a few hundred to a statement: on a server each statement is a
// round trip. Each total is read once, summed with
// Money's checked arithmetic and written back as a whole value, so a total
// can never wrap or turn into a floating-point number in the engine; the
// writer works under the GLActual table lock, so nobody else changes them.
#pragma once

#include "common/AccountKey.h"
#include "common/Money.h"
#include "database/Database.h"

#include <array>
#include <map>
#include <optional>
#include <set>

namespace kor {

// One change to the cell of a period in a key's total row of a year.
struct TotalChange
{
    AccountKey key;
    int year = 0;
    int period = 0;
    Money amount;
};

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
    Money amount;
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
    // At most `records` history records follow before the next flush().
    void expectHistory(qint64 records);
    // Adds every change to its cell, or none of them when a cell would leave
    // the range of amounts or holds a value that is no amount (written by
    // another program); the reason is returned then, empty on success.
    QString addToTotals(const std::vector<TotalChange> &changes);
    // Reads the total rows the changes will need in a few statements, so
    // that a batch of thousands of JVs does not read its rows one by one.
    void readTotals(const std::vector<TotalChange> &changes);
    // Writes the gathered history and totals; call before the transaction commits.
    void flush();
    // Drops what was gathered but not flushed, and ends an unfinished bulk
    // write, so the connection can roll the transaction back.
    void abandon();
    qint64 historyWritten() const { return m_historyWritten; }

private:
    using RowKey = std::pair<AccountKey, int>; // key, year
    struct TotalsRow
    {
        bool stored = false;
        std::array<std::optional<Money>, 12> cells;
        std::array<bool, 12> unreadable{}; // not a whole number of ten-thousandths
    };
    TotalsRow &row(const RowKey &key);
    // "col = ? AND ..." matching the row of `key`, an empty sub-account
    // matching only an empty one; appends the values to bind.
    QString rowCondition(const RowKey &key, std::vector<QVariant> &binds) const;
    Database::Statement &prepared(const QString &sql);
    void insertRows(const std::vector<RowKey> &keys);
    void updateRows(const std::vector<RowKey> &keys);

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
    std::map<QString, Database::Statement> m_statements;
    std::map<RowKey, TotalsRow> m_rows;                    // as read, plus what was added
    std::map<RowKey, std::array<bool, 12>> m_changedCells; // to write at the next flush
    qint64 m_historyWritten = 0;
};

// The JV's document IDs in the order of HistoryEntry::documentIds.
inline constexpr const char16_t *kDocumentIdFields[6] = {u"VendorID",   u"APInvoiceID", u"ChequeID",
                                                         u"CustomerID", u"ARInvoiceID", u"PaymentID"};

} // namespace kor
