/*
 * Carries a posting into the ledger: history records stream into a bulk insert on GLHist, while
 * period totals are worked out in memory on cached GLActual rows. The cache, m_rows, is filled in
 * blocks by readTotals() or one row at a time by row(). addToTotals() changes only the cache and
 * marks the cells it touched in m_changedCells. flush() then finishes the history and writes the
 * marked cells, as inserts for rows not yet stored and updates for the rest. It all runs inside
 * the caller's transaction; when that rolls back, abandon() must drop the cached state.
 */
#include "journal/LedgerWriter.h"

namespace kor {

namespace {

// An absent ID becomes a null QVariant, which rowCondition() recognises and turns into IS NULL.
QVariant optionalInt(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant();
}

} // namespace

LedgerWriter::LedgerWriter(Database &db, LockOwnerId owner)
    : m_db(db), m_owner(owner), m_historyTable(Database::layout(u"GLHist"))
{
    // The pointers lead into m_historyTable.fields and keep its order, so that list must not
    // change while the writer lives.
    for (const FieldDef &f : m_historyTable.fields)
        if (f.type != FieldType::AutoInc) // the table numbers its records
            m_historyFields.push_back(&f);
    m_descriptionSize = m_historyTable.field(u"TransDescription")->size;
}

// Converts one entry to stored form and adds it to the open bulk insert, which flush() finishes.
// An absent sub-account or JV ID goes in as null, but an absent document ID as 0. An empty
// description becomes null and a long one is cut to the field's size.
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
    // Values and fields are paired by position alone. This catches a value added or dropped here
    // at compile time; the Q_ASSERT below compares with the layout, but only in builds with
    // assertions on.
    static_assert(std::size(values) == 21);
    // Counted from 0: four key parts, year, period, source, transType and jvNumber take 0 to 8, so
    // transDate is 9. It must move if a value is put in before it.
    constexpr size_t kDateColumn = 9;
    Q_ASSERT(m_historyFields.size() == std::size(values));
    const SqlDialect &d = m_db.dialect();
    m_row.resize(m_historyFields.size());
    for (size_t i = 0; i < m_historyFields.size(); ++i)
        if (i != kDateColumn) m_row[i] = d.toStorage(*m_historyFields[i], values[i]);
    // A JV's lines share one date; its stored form is made once.
    if (!m_haveDate || e.transDate != m_lastDate) {
        // The flag makes the first entry convert its date even if that equals the initial
        // m_lastDate.
        m_haveDate = true;
        m_lastDate = e.transDate;
        m_lastStoredDate = d.toStorage(*m_historyFields[kDateColumn], values[kDateColumn]);
    }
    m_row[kDateColumn] = m_lastStoredDate;
    if (!m_history) m_history = m_db.bulkInsert(m_historyTable.name);
    m_history->add(m_row);
    ++m_historyWritten;
}

void LedgerWriter::expectHistory(qint64 records)
{
    // Opens the insert if no record has done so yet, so the expected number can be given before
    // the first appendHistory().
    if (!m_history) m_history = m_db.bulkInsert(m_historyTable.name);
    m_history->expect(records);
}

// Applies a batch to the cached totals, all of it or nothing, and returns an empty string or the
// reason for refusal. Each period must be 1 to 12, as it indexes the cells directly. The database
// sees the new figures only at flush().
QString LedgerWriter::addToTotals(const std::vector<TotalChange> &changes)
{
    // Worked out aside first, so a refused change leaves every cell as it was.
    std::map<std::pair<RowKey, int>, Money> next;
    // Overflow is tested after each single addition, so a batch can be refused for an intermediate
    // sum even if later changes would bring it back into range.
    try {
        for (const TotalChange &c : changes) {
            const RowKey key{c.key, c.year};
            TotalsRow &r = row(key);
            const size_t at = size_t(c.period - 1);
            // Adding to such a cell would replace a value that could not be read, so the whole
            // batch is refused.
            if (r.unreadable[at])
                return QStringLiteral("a period total holds a value that is not an amount (see kor check)");
            // Several changes may hit one cell, and each must build on the one before. With 100 in
            // the cell, +50 stages 150, and a following -30 starts from 150 and stages 120. An
            // empty cell counts as zero.
            const auto staged = next.find({key, c.period});
            const Money current = staged != next.end() ? staged->second : r.cells[at].value_or(Money());
            next[{key, c.period}] = current + c.amount;
        }
    } catch (const MoneyOverflowError &) {
        return QStringLiteral("a period total would leave the range of amounts");
    }
    // Nothing here can refuse any more. A cell whose changes cancel out is still marked, and is
    // written with its unchanged figure.
    for (const auto &[cell, value] : next) {
        m_rows[cell.first].cells[size_t(cell.second - 1)] = value;
        m_changedCells[cell.first][size_t(cell.second - 1)] = true;
    }
    return {};
}

// Loads the rows a batch will need in a few large reads; without it row() would query once for
// each key.
void LedgerWriter::readTotals(const std::vector<TotalChange> &changes)
{
    std::set<RowKey> wanted;
    std::set<int> accounts;
    for (const TotalChange &c : changes) {
        const RowKey key{c.key, c.year};
        // A cached row may hold changes not yet flushed, so it must not be read again from the
        // table.
        if (m_rows.count(key)) continue;
        wanted.insert(key);
        accounts.insert(c.key.GLAccountID);
    }
    if (wanted.empty()) return;
    const TableLayout &t = Database::layout(u"GLActual");
    const SqlDialect &d = m_db.dialect();
    QStringList columns;
    for (const char16_t *f :
         {u"GLAccountID", u"SubAccount1ID", u"SubAccount2ID", u"SubAccount3ID", u"GLYear"})
        columns << d.column(*t.field(QStringView(f)));
    for (int p = 1; p <= 12; ++p)
        columns << d.column(QStringLiteral("Amount%1").arg(p));
    const auto optional = [](const QVariant &v) {
        return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
    };
    // The rows of a few hundred accounts at a time, all their years; only
    // the keys asked for are kept (an IN list of the program's own numbers).
    constexpr size_t kAccountsPerRead = 400;
    std::vector<int> ids(accounts.begin(), accounts.end());
    // 900 accounts, for example, take three reads, of 400, 400 and 100.
    for (size_t from = 0; from < ids.size(); from += kAccountsPerRead) {
        QStringList list;
        for (size_t i = from; i < std::min(ids.size(), from + kAccountsPerRead); ++i)
            list << QString::number(ids[i]);
        Database::Statement read = m_db.statement(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                .arg(columns.join(u','), d.table(t), d.column(*t.field(u"GLAccountID")), list.join(u',')),
            QStringLiteral("GLActual"));
        read.exec();
        while (read.next()) {
            const RowKey key{AccountKey{read.value(0).toInt(), optional(read.value(1)),
                                        optional(read.value(2)), optional(read.value(3))},
                             read.value(4).toInt()};
            if (!wanted.count(key) || m_rows.count(key))
                continue; // the first of twins, as a keyed read finds
            TotalsRow &r = m_rows[key];
            r.stored = true;
            // The five key columns come first, so Amount1 is column 5 and Amount12 column 16.
            for (int p = 0; p < 12; ++p)
                r.unreadable[size_t(p)] = !Money::fromStored(read.value(5 + p), &r.cells[size_t(p)]);
        }
        read.finish();
    }
    // try_emplace leaves the rows just read alone. The others get an empty entry with stored
    // false, which spares row() a query and sends them to insertRows().
    for (const RowKey &key : wanted)
        m_rows.try_emplace(key); // not stored yet
}

void LedgerWriter::flush()
{
    if (m_history) m_history->finish(); // the totals below need the connection
    std::vector<RowKey> fresh, stored;
    // Rows the table already holds are updated and the others inserted; the sets are split before
    // insertRows() changes the stored flags.
    for (const auto &[key, cells] : m_changedCells)
        (m_rows[key].stored ? stored : fresh).push_back(key);
    insertRows(fresh);
    updateRows(stored);
    // Only the marks go. The rows stay cached, so the next batch builds on the figures just
    // written.
    m_changedCells.clear();
}

void LedgerWriter::abandon()
{
    // The insert is dropped without finish(). Clearing the rows matters as much: later changes
    // would otherwise be added to figures that were rolled back.
    m_history.reset();
    // The transaction rolls back: what was read or added no longer holds.
    m_rows.clear();
    m_changedCells.clear();
}

// Builds the WHERE text for one key and appends its values to binds in the order of the question
// marks. Account 1200 with first sub-account 7, no others, and year 2024 gives three comparisons
// binding 1200, 7 and 2024, and two IS NULL tests that bind nothing. In SQL an equals sign never
// matches a null.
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

Database::Statement &LedgerWriter::prepared(const QString &sql)
{
    // One statement per kind and pattern of empty sub-accounts, prepared once.
    auto found = m_statements.find(sql);
    if (found == m_statements.end())
        found = m_statements.emplace(sql, m_db.statement(sql, QStringLiteral("GLActual"))).first;
    return found->second;
}

// Returns the cached row, or reads it with one query. A key without a row is cached too, with
// stored false, so it is asked for only once.
LedgerWriter::TotalsRow &LedgerWriter::row(const RowKey &key)
{
    const auto cached = m_rows.find(key);
    if (cached != m_rows.end()) return cached->second;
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
    // The statement is kept in m_statements and used again for the next key of the same pattern,
    // so its result must be closed here.
    read.finish();
    return r;
}

void LedgerWriter::insertRows(const std::vector<RowKey> &keys)
{
    if (keys.empty()) return;
    const TableLayout &t = Database::layout(u"GLActual");
    const SqlDialect &d = m_db.dialect();
    const std::unique_ptr<Database::BulkInsert> insert = m_db.bulkInsert(t.name);
    std::vector<QVariant> values(t.fields.size());
    for (const RowKey &key : keys) {
        TotalsRow &r = m_rows[key];
        const std::array<bool, 12> &changed = m_changedCells[key];
        Record row(t);
        row.setValue(u"GLAccountID", key.first.GLAccountID);
        row.setValue(u"SubAccount1ID", optionalInt(key.first.SubAccount1ID));
        row.setValue(u"SubAccount2ID", optionalInt(key.first.SubAccount2ID));
        row.setValue(u"SubAccount3ID", optionalInt(key.first.SubAccount3ID));
        row.setValue(u"GLYear", key.second);
        row.setValue(u"ActualBudget", QStringLiteral("A"));
        // Only the cells posted into hold a figure; the others stay empty.
        for (int p = 0; p < 12; ++p)
            if (changed[size_t(p)])
                row.setValue(QStringLiteral("Amount%1").arg(p + 1),
                             qlonglong(r.cells[size_t(p)].value_or(Money()).units()));
        for (size_t i = 0; i < t.fields.size(); ++i)
            values[i] = d.toStorage(t.fields[i], row.at(int(i)));
        insert->add(values);
        // From now on a change to this row must go out as an update; a second insert would create
        // a twin.
        r.stored = true;
    }
    insert->finish();
}

// One UPDATE for a few hundred rows, the new cells joined from a VALUES
// list of the program's own numbers; a cell not changed is sent empty and
// keeps what it holds.
void LedgerWriter::updateRows(const std::vector<RowKey> &keys)
{
    if (keys.empty()) return;
    const TableLayout &t = Database::layout(u"GLActual");
    const SqlDialect &d = m_db.dialect();
    const char16_t *keyFields[] = {u"GLAccountID", u"SubAccount1ID", u"SubAccount2ID", u"SubAccount3ID",
                                   u"GLYear"};
    QStringList sets, match;
    for (int p = 1; p <= 12; ++p) {
        const QString cell = d.column(QStringLiteral("Amount%1").arg(p));
        // The columns of a VALUES list are named column1, column2 and so on. The key takes 1 to 5,
        // so Amount1 is column6 and Amount12 column17.
        sets << QStringLiteral("%1 = COALESCE(v.column%2, %1)").arg(cell).arg(5 + p);
    }
    for (int i = 0; i < 5; ++i) {
        const QString column = d.column(*t.field(QStringView(keyFields[i])));
        // Empty sub-accounts match only empty ones.
        const bool optional = i >= 1 && i <= 3;
        // A plain equals sign would never match a row with an empty sub-account, and that row's
        // totals would not be updated.
        match << QStringLiteral("%1 %2 v.column%3")
                     .arg(column, !optional      ? QStringLiteral("=")
                                  : d.isSqlite() ? QStringLiteral("IS")
                                                 : QStringLiteral("IS NOT DISTINCT FROM"))
                     .arg(i + 1);
    }
    const QString head = QStringLiteral("UPDATE %1 SET %2 FROM (VALUES ").arg(d.table(t), sets.join(u','));
    const QString tail = QStringLiteral(") AS v WHERE ") + match.join(QStringLiteral(" AND "));
    // The cast gives an empty value a type. In PostgreSQL a VALUES column made only of bare NULLs
    // would count as text and fail against the numeric column.
    const auto number = [](const std::optional<qint64> &v, const char *type) {
        return v ? QString::number(*v) : QStringLiteral("CAST(NULL AS %1)").arg(QLatin1String(type));
    };
    const auto sub = [](const std::optional<int> &v) { return v ? std::optional<qint64>(*v) : std::nullopt; };
    constexpr size_t kRowsPerUpdate = 250;
    // 600 rows go out as 250, 250 and 100. A count that differs in a later block throws after
    // earlier blocks have run, so only the caller's rollback undoes those.
    for (size_t from = 0; from < keys.size(); from += kRowsPerUpdate) {
        const size_t to = std::min(keys.size(), from + kRowsPerUpdate);
        QStringList rows;
        for (size_t k = from; k < to; ++k) {
            const RowKey &key = keys[k];
            const TotalsRow &r = m_rows[key];
            const std::array<bool, 12> &changed = m_changedCells[key];
            QStringList v{QString::number(key.first.GLAccountID),
                          number(sub(key.first.SubAccount1ID), "integer"),
                          number(sub(key.first.SubAccount2ID), "integer"),
                          number(sub(key.first.SubAccount3ID), "integer"), QString::number(key.second)};
            for (size_t p = 0; p < 12; ++p)
                v << number(changed[p] ? std::optional<qint64>(r.cells[p].value_or(Money()).units())
                                       : std::nullopt,
                            "bigint");
            rows << u'(' + v.join(u',') + u')';
        }
        // Under the GLActual lock every row read is still there, once; a
        // difference means the table changed behind the locks.
        if (m_db.execute(head + rows.join(u',') + tail) != qint64(to - from))
            throw DbError(DbErrorKind::RecordChanged,
                          QStringLiteral("GL totals were changed by another program during posting; nothing "
                                         "of this batch was posted."),
                          QStringLiteral("GLActual"));
    }
}

} // namespace kor
