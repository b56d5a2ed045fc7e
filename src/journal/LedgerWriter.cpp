/*
 * Turns posted lines into history records and period totals in two stages. appendHistory hands
 * rows to a bulk insert at once, while addToTotals only changes cached total rows and marks their
 * cells; flush ends the bulk insert and then writes each marked cell. The cache fills from the
 * database the first time a key and year are needed, and the same row condition serves its SELECT
 * and the later UPDATE. When the transaction fails, abandon must run before the writer is used
 * again, or the cache would keep amounts the database has dropped.
 */
#include "journal/LedgerWriter.h"

namespace kor {

namespace {

QVariant optionalInt(const std::optional<int> &v)
{
    // An empty ID becomes a null QVariant, which rowCondition detects with isNull and turns into
    // IS NULL.
    return v ? QVariant(*v) : QVariant();
}

} // namespace

LedgerWriter::LedgerWriter(Database &db, LockOwnerId owner)
    : m_db(db), m_owner(owner), m_historyTable(Database::layout(u"GLHist"))
{
    // The list keeps pointers into the layout's own fields, so the layout has to outlive the
    // writer.
    for (const FieldDef &f : m_historyTable.fields)
        if (f.type != FieldType::AutoInc) // the table numbers its records
            m_historyFields.push_back(&f);
    m_descriptionSize = m_historyTable.field(u"TransDescription")->size;
}

void LedgerWriter::appendHistory(const HistoryEntry &e)
{
    // Same order as the layout's fields.
    const QVariant values[] = {
        e.key.GLAccountID,
        optionalInt(e.key.SubAccount1ID),
        optionalInt(e.key.SubAccount2ID),
        optionalInt(e.key.SubAccount3ID),
        e.year,
        e.period,
        e.source,
        e.transType,
        e.jvNumber,
        e.transDate,
        qlonglong(e.amount.units()),
        e.description.isEmpty() ? QVariant() : QVariant(e.description.left(m_descriptionSize)),
        e.documentIds[0].value_or(0),
        e.documentIds[1].value_or(0),
        e.documentIds[2].value_or(0),
        e.documentIds[3].value_or(0),
        e.documentIds[4].value_or(0),
        e.documentIds[5].value_or(0),
        optionalInt(e.jvId),
        false,
        false,
    };
    // Values and fields are paired by position alone: a field added to the layout needs its value
    // at the same place in the array, and this count raised with it.
    static_assert(std::size(values) == 21);
    // Counted from 0: four key parts, year, period, source, type and JV number come before the
    // date. Inserting a value ahead of it moves this index too.
    constexpr size_t kDateColumn = 9;
    Q_ASSERT(m_historyFields.size() == std::size(values));
    const SqlDialect &d = m_db.dialect();
    m_row.resize(m_historyFields.size());
    for (size_t i = 0; i < m_historyFields.size(); ++i)
        if (i != kDateColumn) m_row[i] = d.toStorage(*m_historyFields[i], values[i]);
    // A JV's lines share one date; its stored form is made once.
    if (!m_haveDate || e.transDate != m_lastDate) {
        m_haveDate = true;
        m_lastDate = e.transDate;
        m_lastStoredDate = d.toStorage(*m_historyFields[kDateColumn], values[kDateColumn]);
    }
    m_row[kDateColumn] = m_lastStoredDate;
    // Opened by the first record, so a batch without history starts no bulk insert and flush has
    // nothing to finish.
    if (!m_history) m_history = m_db.bulkInsert(m_historyTable.name);
    m_history->add(m_row);
    ++m_historyWritten;
}

QString LedgerWriter::addToTotals(const std::vector<TotalChange> &changes)
{
    // Worked out aside first, so a refused change leaves every cell as it was.
    std::map<std::pair<RowKey, int>, Money> next;
    try {
        for (const TotalChange &c : changes) {
            // Period is not part of the row key: one cached row carries all twelve months of a
            // year, and c.period must lie in 1 to 12 to index it.
            const RowKey key{c.key, c.year};
            TotalsRow &r = row(key);
            const size_t at = size_t(c.period - 1);
            if (r.unreadable[at])
                return QStringLiteral("a period total holds a value that is not an amount (see kor check)");
            const auto staged = next.find({key, c.period});
            // Several changes may hit one cell. With 100 stored and changes of +50 and -30, the
            // second starts from the staged 150 and gives 120; starting from the cached 100 again
            // would lose the first.
            const Money current = staged != next.end() ? staged->second : r.cells[at].value_or(Money());
            next[{key, c.period}] = current + c.amount;
        }
    } catch (const MoneyOverflowError &) {
        // Money's addition throws on overflow. Only the staging map has been changed by then, so
        // returning here leaves the cached amounts untouched.
        return QStringLiteral("a period total would leave the range of amounts");
    }
    // The staged values are complete sums, not differences, so they replace the cells. Their rows
    // are already cached, since row() ran for each key above.
    for (const auto &[cell, value] : next) {
        m_rows[cell.first].cells[size_t(cell.second - 1)] = value;
        m_changedCells.insert(cell);
    }
    return {};
}

void LedgerWriter::flush()
{
    if (m_history) m_history->finish(); // the totals below need the connection
    // A cell changed many times is written once, with its last sum. The rows stay cached
    // afterwards, so a later batch adds to them without reading again.
    for (const auto &[key, period] : m_changedCells)
        writeCell(key, period);
    m_changedCells.clear();
}

void LedgerWriter::abandon()
{
    m_history.reset();
    // The transaction rolls back: what was read or added no longer holds.
    m_rows.clear();
    m_changedCells.clear();
}

// Only non-empty key parts add a bind. An account with sub-account 1 alone gives, in outline,
// GLAccountID = ? AND SubAccount1ID = ? AND SubAccount2ID IS NULL AND SubAccount3ID IS NULL AND
// GLYear = ?, with three binds. IS NULL is needed because "= NULL" matches no row in SQL.
QString LedgerWriter::rowCondition(const RowKey &key, std::vector<QVariant> &binds) const
{
    const TableLayout &t = Database::layout(u"GLActual");
    const SqlDialect &d = m_db.dialect();
    const QVariant keyValues[] = {key.first.GLAccountID, optionalInt(key.first.SubAccount1ID),
                                  optionalInt(key.first.SubAccount2ID), optionalInt(key.first.SubAccount3ID),
                                  key.second};
    const char16_t *keyFields[] = {u"GLAccountID", u"SubAccount1ID", u"SubAccount2ID", u"SubAccount3ID",
                                   u"GLYear"};
    QStringList where;
    for (int i = 0; i < 5; ++i) {
        const FieldDef &f = *t.field(QStringView(keyFields[i]));
        if (keyValues[i].isNull()) {
            where << d.column(f) + QStringLiteral(" IS NULL");
        } else {
            where << d.keyExpr(f, false) + QStringLiteral(" = ") + d.keyParam(f, false, QStringLiteral("?"));
            binds.push_back(keyValues[i]);
        }
    }
    return where.join(QStringLiteral(" AND "));
}

// The returned reference stays valid while other statements are added, as a std::map doesn't move
// its elements.
Database::Statement &LedgerWriter::prepared(const QString &sql)
{
    // One statement per kind and pattern of empty sub-accounts, prepared once.
    auto found = m_statements.find(sql);
    if (found == m_statements.end())
        found = m_statements.emplace(sql, m_db.statement(sql, QStringLiteral("GLActual"))).first;
    return found->second;
}

LedgerWriter::TotalsRow &LedgerWriter::row(const RowKey &key)
{
    const auto cached = m_rows.find(key);
    if (cached != m_rows.end()) return cached->second;
    // A key without a database row keeps this fresh entry: stored is false and its cells are
    // empty, which count as zero. writeCell later takes that as the sign to insert.
    TotalsRow &r = m_rows[key];
    const SqlDialect &d = m_db.dialect();
    QStringList cells;
    for (int p = 1; p <= 12; ++p)
        cells << d.column(QStringLiteral("Amount%1").arg(p));
    std::vector<QVariant> binds;
    const QString where = rowCondition(key, binds);
    Database::Statement &read =
        prepared(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                     .arg(cells.join(u','), d.table(Database::layout(u"GLActual")), where));
    for (size_t i = 0; i < binds.size(); ++i)
        read.bind(int(i), binds[i]);
    read.exec();
    if (read.next()) {
        r.stored = true;
        for (int p = 0; p < 12; ++p)
            r.unreadable[size_t(p)] = !Money::fromStored(read.value(p), &r.cells[size_t(p)]);
    }
    // Frees the shared statement, which the next key with the same pattern of empty sub-accounts
    // binds and runs again.
    read.finish();
    return r;
}

void LedgerWriter::writeCell(const RowKey &key, int period)
{
    TotalsRow &r = m_rows[key];
    const Money value = r.cells[size_t(period - 1)].value_or(Money());
    const QString cell = QStringLiteral("Amount%1").arg(period);
    // The insert carries only this period's amount. If periods 3 and 5 of a new row changed,
    // period 3 inserts the row and sets stored, and period 5 then goes through the UPDATE below.
    if (!r.stored) {
        Record row(Database::layout(u"GLActual"));
        row.setValue(u"GLAccountID", key.first.GLAccountID);
        row.setValue(u"SubAccount1ID", optionalInt(key.first.SubAccount1ID));
        row.setValue(u"SubAccount2ID", optionalInt(key.first.SubAccount2ID));
        row.setValue(u"SubAccount3ID", optionalInt(key.first.SubAccount3ID));
        row.setValue(u"GLYear", key.second);
        row.setValue(u"ActualBudget", QStringLiteral("A"));
        row.setValue(cell, qlonglong(value.units()));
        m_db.insert(row, m_owner);
        r.stored = true;
        return;
    }
    const SqlDialect &d = m_db.dialect();
    // The amount goes first because SET's placeholder precedes those of WHERE; rowCondition
    // appends the key values after it.
    std::vector<QVariant> binds{qlonglong(value.units())};
    const QString where = rowCondition(key, binds);
    Database::Statement &update =
        prepared(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                     .arg(d.table(Database::layout(u"GLActual")), d.column(cell), where));
    for (size_t i = 0; i < binds.size(); ++i)
        update.bind(int(i), binds[i]);
    update.exec();
    // Exactly one row must match. Any other count means the row is not as it was read, and the
    // exception stops the flush so that the caller can roll back.
    if (update.rowsAffected() != 1)
        throw DbError(DbErrorKind::RecordChanged,
                      QStringLiteral("GL totals were changed by another program during posting; nothing of "
                                     "this batch was posted."),
                      QStringLiteral("GLActual"));
}

} // namespace kor
