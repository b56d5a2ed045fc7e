// Bulk appends for services that write many records at once (posting).
#include "database/Database.h"
#include "database/audit/AuditLog.h"
#include "database/pq/LibPq.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <sqlite3.h>

namespace kor {

namespace {

// Both writers build their column list from this, so it also sets the order of a row's values:
// layout order with the auto-increment field left out. The pointers refer into t.fields and hold
// as long as the layout does.
std::vector<const FieldDef *> storedFields(const TableLayout &t)
{
    std::vector<const FieldDef *> fields;
    for (const FieldDef &f : t.fields)
        if (f.type != FieldType::AutoInc) // the table numbers its records
            fields.push_back(&f);
    return fields;
}

// `typeNames`: the names the driver may register its handle type under.
template <typename Handle>
Handle nativeHandle(QSqlDatabase &connection, std::initializer_list<const char *> typeNames)
{
    const QVariant handle = connection.driver()->handle();
    // The type name is compared first because the cast below is unchecked; a variant holding
    // something else would be read as a pointer.
    if (!handle.isValid() || std::none_of(typeNames.begin(), typeNames.end(), [&](const char *name) {
            return qstrcmp(handle.typeName(), name) == 0;
        }))
        throw DbError(DbErrorKind::Other, QStringLiteral("The database connection has no native handle."));
    return *static_cast<const Handle *>(handle.constData());
}

} // namespace

// Runs one prepared INSERT per row on the connection QtSql holds, so rows join the transaction
// open there. Each add() writes its row at once, which leaves finish() nothing to do.
class Database::SqliteBulkInsert final : public Database::BulkInsert
{
public:
    SqliteBulkInsert(Database &db, const TableLayout &t) : m_db(db), m_table(t.name)
    {
        m_handle = nativeHandle<sqlite3 *>(db.m_db, {"sqlite3*"});
        QStringList columns, marks;
        for (const FieldDef *f : storedFields(t)) {
            columns << db.m_dialect.column(*f);
            marks << QStringLiteral("?");
        }
        m_columns = int(columns.size());
        m_bound.resize(size_t(m_columns));
        m_text.resize(size_t(m_columns));
        const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(db.m_dialect.table(t), columns.join(u','), marks.join(u','))
                                   .toUtf8();
        // A failed prepare leaves the statement null, so throwing from the constructor, where the
        // destructor does not run, leaves nothing to finalize.
        if (sqlite3_prepare_v3(m_handle, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &m_statement, nullptr) != SQLITE_OK)
            failHere();
    }
    ~SqliteBulkInsert() override { sqlite3_finalize(m_statement); }

    void add(std::span<const QVariant> row) override
    {
        Q_ASSERT(int(row.size()) == m_columns);
        // Bindings outlive a step, and rows in a run repeat most of their
        // values (one JV's date, source and text on each of its lines): a
        // value equal to the last one bound in its column is left in place.
        // A fresh statement's parameters are empty, as m_bound starts.
        for (int i = 0; i < m_columns; ++i) {
            const QVariant &v = row[size_t(i)];
            QVariant &last = m_bound[size_t(i)];
            // Equality alone is too loose: as variants, int 1 equals double 1.0 and a typed null
            // can equal an empty value, yet they bind differently.
            if (v.isNull() == last.isNull() && v.typeId() == last.typeId() && v == last) continue;
            bind(i, v);
            last = v;
        }
        const int rc = sqlite3_step(m_statement);
        // Resetting readies the statement for the next row and keeps the bindings that the loop
        // above relies on.
        sqlite3_reset(m_statement);
        if (rc != SQLITE_DONE) failHere();
    }
    void finish() override {}

private:
    // `column` counts from 0; the text stays in m_text[column] while bound.
    void bind(int column, const QVariant &v)
    {
        const int position = column + 1;
        switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::UnknownType:
            sqlite3_bind_null(m_statement, position);
            break;
        case QMetaType::Bool:
            sqlite3_bind_int(m_statement, position, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            sqlite3_bind_int64(m_statement, position, v.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(m_statement, position, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            // The local array dies with this case, hence SQLITE_TRANSIENT, which has SQLite take
            // its own copy.
            const QByteArray bytes = v.toByteArray();
            sqlite3_bind_blob64(m_statement, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                SQLITE_TRANSIENT);
            break;
        }
        default: {
            QByteArray &text = m_text[size_t(column)];
            // Types without a case of their own, dates among them, go in as text: a QDate becomes
            // 2024-03-05. The assignment can free the bytes bound before, so the new bind has to
            // follow before the next step.
            text = v.toString().toUtf8();
            sqlite3_bind_text(m_statement, position, text.constData(), int(text.size()), SQLITE_STATIC);
        }
        }
    }
    // Reads the connection's latest error, so it has to run before another statement uses that
    // connection. The extended code is more exact: a unique key breach is 2067, not just 19.
    [[noreturn]] void failHere()
    {
        m_db.fail(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(m_handle)), QSqlError::StatementError,
                            QString::number(sqlite3_extended_errcode(m_handle))),
                  m_table);
    }

    Database &m_db;
    QString m_table;
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    int m_columns = 0;
    std::vector<QVariant> m_bound;
    std::vector<QByteArray> m_text;
};

// COPY in binary form on QtSql's own connection, so the rows land in the
// transaction that is open there. Binary: the server takes each value as it
// is stored instead of parsing its text, and the client writes no text.
class Database::ServerBulkInsert final : public Database::BulkInsert
{
public:
    ServerBulkInsert(Database &db, const TableLayout &t) : m_db(db), m_table(t.name)
    {
        m_connection = nativeHandle<PGconn *>(db.m_db, {"PGconn*", "pg_conn*"});
        QStringList columns;
        for (const FieldDef *f : storedFields(t)) {
            columns << db.m_dialect.column(*f);
            m_fields.push_back(f);
        }
        m_copySql = copySql(db, t, columns);
        if (const FieldDef *key = t.autoIncField()) {
            m_keyedFields = m_fields;
            m_keyedFields.insert(m_keyedFields.begin(), key);
            columns.prepend(db.m_dialect.column(*key));
            m_keyedSql = copySql(db, t, columns);
        }
    }
    void keyed() override
    {
        Q_ASSERT(!m_started && !m_copying && !m_keyedSql.isEmpty());
        std::swap(m_fields, m_keyedFields);
        std::swap(m_copySql, m_keyedSql);
        m_keyed = true;
    }
    ~ServerBulkInsert() override
    {
        if (m_copying) {
            // Abandoned (an exception is on its way): end the COPY with an
            // error so the connection is usable for the rollback.
            pq().PQputCopyEnd(m_connection, "abandoned");
            while (PGresult *r = pq().PQgetResult(m_connection))
                pq().PQclear(r);
        }
    }

    void add(std::span<const QVariant> row) override
    {
        Q_ASSERT(row.size() == m_fields.size());
        if (!m_started) {
            // The signature, no flags, no header extension.
            m_buffer.append("PGCOPY\n\377\r\n\0", 11);
            putInt(qint32(0));
            putInt(qint32(0));
            m_started = true;
        }
        putInt(qint16(m_fields.size()));
        for (size_t i = 0; i < m_fields.size(); ++i)
            append(*m_fields[i], row[i]);
        if (m_buffer.size() >= 1 << 20) send();
    }
    void finish() override
    {
        if (m_started) putInt(qint16(-1)); // the trailer
        m_started = false;
        if (!m_buffer.isEmpty()) send();
        if (m_keyed) { // back to the engine's own numbers until told again
            std::swap(m_fields, m_keyedFields);
            std::swap(m_copySql, m_keyedSql);
            m_keyed = false;
        }
        if (!m_copying) return;
        m_copying = false;
        if (pq().PQputCopyEnd(m_connection, nullptr) != 1) failConnection();
        PGresult *result = pq().PQgetResult(m_connection);
        const bool ok = result && pq().PQresultStatus(result) == PGRES_COMMAND_OK;
        QString sqlState, text;
        if (!ok && result) {
            sqlState = QString::fromUtf8(pq().PQresultErrorField(result, PG_DIAG_SQLSTATE));
            text = QString::fromUtf8(pq().PQresultErrorMessage(result)).trimmed();
        }
        pq().PQclear(result);
        while (PGresult *r = pq().PQgetResult(m_connection))
            pq().PQclear(r);
        if (!ok)
            m_db.fail(QSqlError(QString(), text.isEmpty() ? connectionText() : text,
                                QSqlError::StatementError, sqlState),
                      m_table);
    }

private:
    static QByteArray copySql(Database &db, const TableLayout &t, const QStringList &columns)
    {
        return QStringLiteral("COPY %1 (%2) FROM STDIN (FORMAT binary)")
            .arg(db.m_dialect.table(t), columns.join(u','))
            .toUtf8();
    }
    template <typename T> void putInt(T v)
    {
        char bytes[sizeof(T)];
        qToBigEndian(v, bytes);
        m_buffer.append(bytes, sizeof(T));
    }
    void putBytes(QByteArrayView bytes)
    {
        putInt(qint32(bytes.size()));
        m_buffer.append(bytes.data(), bytes.size());
    }
    // A whole number for a column of `bytes` bytes, refused as the server
    // refuses the text of one out of its range.
    void putWhole(const FieldDef &f, const QVariant &v, int bytes)
    {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // A fraction is refused as the server refuses its text, not cut.
        if (v.typeId() == QMetaType::Double && double(n) != v.toDouble()) ok = false;
        const qlonglong limit = bytes == 2 ? 32767 : bytes == 4 ? std::numeric_limits<qint32>::max() : 0;
        if (!ok || (limit && (n > limit || n < -limit - 1))) refuse(f, v);
        putInt(qint32(bytes));
        if (bytes == 2)
            putInt(qint16(n));
        else if (bytes == 4)
            putInt(qint32(n));
        else
            putInt(qint64(n));
    }
    void append(const FieldDef &f, const QVariant &v)
    {
        if (v.isNull()) {
            putInt(qint32(-1));
            return;
        }
        switch (f.type) {
        case FieldType::String:
        case FieldType::Memo:
            putBytes(v.toString().toUtf8());
            break;
        case FieldType::SmallInt:
            putWhole(f, v, 2);
            break;
        case FieldType::Integer:
        case FieldType::AutoInc:
            putWhole(f, v, 4);
            break;
        case FieldType::Currency:
            putWhole(f, v, 8);
            break;
        case FieldType::Float: {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok) refuse(f, v);
            putInt(qint32(8));
            putInt(std::bit_cast<quint64>(d));
            break;
        }
        case FieldType::Boolean:
            putInt(qint32(1));
            m_buffer += v.toBool() ? '\1' : '\0';
            break;
        case FieldType::Date: {
            const QDate d =
                v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString(), Qt::ISODate);
            if (!d.isValid()) refuse(f, v);
            putInt(qint32(4));
            putInt(qint32(d.toJulianDay() - QDate(2000, 1, 1).toJulianDay())); // days from 2000-01-01
            break;
        }
        case FieldType::Graphic:
            putBytes(v.toByteArray());
            break;
        }
    }
    [[noreturn]] void refuse(const FieldDef &f, const QVariant &v)
    {
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("'%1' is not a valid value for field '%2' of table '%3'.")
                          .arg(v.toString(), f.name, m_table),
                      m_table, f.name);
    }
    void send()
    {
        if (!m_copying) {
            PGresult *result = pq().PQexec(m_connection, m_copySql.constData());
            const bool ok = pq().PQresultStatus(result) == PGRES_COPY_IN;
            const QString sqlState = QString::fromUtf8(pq().PQresultErrorField(result, PG_DIAG_SQLSTATE));
            const QString text = QString::fromUtf8(pq().PQresultErrorMessage(result)).trimmed();
            pq().PQclear(result);
            if (!ok) m_db.fail(QSqlError(QString(), text, QSqlError::StatementError, sqlState), m_table);
            m_copying = true;
        }
        if (pq().PQputCopyData(m_connection, m_buffer.constData(), int(m_buffer.size())) != 1)
            failConnection();
        m_buffer.clear();
    }
    QString connectionText() const { return QString::fromUtf8(pq().PQerrorMessage(m_connection)).trimmed(); }
    [[noreturn]] void failConnection()
    {
        m_db.fail(QSqlError(QString(), connectionText(), QSqlError::ConnectionError), m_table);
    }

    Database &m_db;
    QString m_table;
    PGconn *m_connection = nullptr;
    QByteArray m_copySql;
    QByteArray m_buffer;
    std::vector<const FieldDef *> m_fields, m_keyedFields;
    QByteArray m_keyedSql;
    bool m_keyed = false;
    bool m_started = false;
    bool m_copying = false;
};

// Counts the rows for the audit trail, whose entry is written as the
// insert finishes, inside the caller's transaction like the rows.
class Database::AuditedBulkInsert final : public Database::BulkInsert
{
public:
    AuditedBulkInsert(Database &db, const TableLayout &t, std::unique_ptr<BulkInsert> inner)
        : m_db(db), m_log(db.audit()), m_layout(t), m_table(t.name), m_inner(std::move(inner))
    {
        const IndexDef *pk = t.primaryIndex();
        const FieldDef *autoinc = t.autoIncField();
        m_byRange = pk && autoinc && pk->fields.size() == 1 && pk->fields.front() == autoinc->name;
        m_keyLeads = m_byRange && &t.fields.front() == autoinc;
    }
    void expect(qint64 rows) override
    {
        if (m_rows > 0 || rows <= 0 || !m_keyLeads || m_db.m_dialect.isSqlite() ||
            m_db.m_transactionDepth != 1 || !m_log.rows().kept())
            return;
        // Read before the COPY starts: the connection carries one thing at a time.
        m_hashKey = m_log.keeper().key();
        const FieldDef &key = *m_layout.autoIncField();
        QSqlQuery q = m_db.prepare(
            QStringLiteral("SELECT nextval(pg_get_serial_sequence(CAST(? AS text), CAST(? AS text))) FROM "
                           "generate_series(1, CAST(? AS integer))"),
            m_table);
        q.bindValue(0, m_db.m_dialect.table(m_layout));
        q.bindValue(1, m_db.m_dialect.column(key).remove(u'"'));
        q.bindValue(2, rows);
        m_db.exec(q, m_table);
        m_reserved.clear();
        while (q.next())
            m_reserved.push_back(q.value(0).toLongLong());
        q.finish();
        std::sort(m_reserved.begin(), m_reserved.end());
        m_inner->keyed();
        m_numbering = true;
        m_hasher.emplace(m_hashKey ? &*m_hashKey : nullptr);
    }
    void add(std::span<const QVariant> row) override
    {
        if (m_numbering) return addNumbered(row);
        // New autoinc keys are the range above the last key before them;
        // their rows are hashed from the values written here as the
        // transaction commits when the keys can be told, and read back
        // otherwise. Given keys are read again one by one.
        if (m_rows == 0 && m_byRange) {
            const FieldDef &key = *m_layout.autoIncField();
            const auto last =
                m_db.query(QStringLiteral("SELECT max(%1) FROM %2")
                               .arg(m_db.dialect().column(key), m_db.dialect().table(m_layout)));
            m_last = last.empty() ? 0 : last.front().value(0).toLongLong();
            // Only in the outermost transaction: a savepoint rolled back
            // would take rows away that were already counted in.
            m_hashing = m_keyLeads && m_db.m_transactionDepth == 1 && m_log.rows().kept();
            if (!m_hashing) m_log.rows().appendedAfter(m_layout, m_last);
            // SQLite names each row's key as it is stored: hashed at once.
            m_rowids = m_hashing && m_db.m_dialect.isSqlite() && m_db.m_dialect.isRowIdKey(m_layout, key);
            if (m_rowids) {
                m_sqlite = nativeHandle<sqlite3 *>(m_db.m_db, {"sqlite3*"});
                m_hashKey = m_log.keeper().key();
                m_hasher.emplace(m_hashKey ? &*m_hashKey : nullptr);
            }
        }
        AuditRows::Row stored;
        if (m_hashing) {
            QByteArray values;
            if (!storedForms(row, values))
                readBack();
            else if (m_rowids)
                stored.values = std::move(values);
            else
                m_held.push_back(std::move(values));
        }
        if (!m_byRange) {
            Record key(m_layout);
            int at = 0;
            for (const FieldDef &f : m_layout.fields) {
                if (f.type == FieldType::AutoInc) continue;
                key.setValue(f.name, m_db.dialect().fromStorage(f, row[size_t(at++)]));
            }
            m_log.rows().touched(key);
        }
        m_inner->add(row);
        if (m_hashing && m_rowids) {
            const qint64 id = sqlite3_last_insert_rowid(m_sqlite);
            stored.key = m_layout.autoIncField()->name + u'=' + QString::number(id);
            stored.lead = id;
            stored.values.prepend(QByteArray::number(id) + '\x1f');
            m_hashes.emplace_back(id, (*m_hasher)(m_layout.name, stored));
        }
        ++m_rows;
    }
    void finish() override
    {
        m_inner->finish();
        if (m_hashing && m_rowids) {
            m_log.rows().appendedHashes(m_layout, std::move(m_hashes),
                                        m_hashKey ? m_hashKey->secret : QByteArray());
            m_hashes.clear();
            m_hashing = false;
        }
        if (m_numbering) {
            m_numbering = false;
            m_log.rows().appendedHashes(m_layout, std::move(m_hashes),
                                        m_hashKey ? m_hashKey->secret : QByteArray());
            m_hashes.clear();
            if (m_readFrom) m_log.rows().appendedAfter(m_layout, *m_readFrom);
            m_readFrom.reset();
        }
        if (m_hashing) keysOfHeld();
        m_log.rowsAppended(m_table, m_rows);
        m_rows = 0;
        m_hashing = false;
    }

private:
    // A row numbered from the keys taken up front, hashed as it is sent.
    void addNumbered(std::span<const QVariant> row)
    {
        if (size_t(m_rows) >= m_reserved.size())
            throw DbError(DbErrorKind::Other,
                          QStringLiteral("More records were written to %1 than announced.").arg(m_table),
                          m_table);
        const qint64 id = m_reserved[size_t(m_rows)];
        m_keyedRow.assign(1, QVariant(qlonglong(id)));
        m_keyedRow.insert(m_keyedRow.end(), row.begin(), row.end());
        if (!m_readFrom) {
            AuditRows::Row r;
            r.values = QByteArray::number(id) + '\x1f';
            if (storedForms(row, r.values)) {
                r.key = m_layout.autoIncField()->name + u'=' + QString::number(id);
                m_hashes.emplace_back(id, (*m_hasher)(m_layout.name, r));
            } else {
                // This row and those after it are read back as the transaction commits.
                m_readFrom = id - 1;
            }
        }
        m_inner->add(m_keyedRow);
        ++m_rows;
    }
    // The row's values but the key as a read gives them, appended to
    // `out`; false when they cannot be told. A value equal to the last one
    // of its column (one JV's date, source and text on each of its lines)
    // reuses its form.
    bool storedForms(std::span<const QVariant> row, QByteArray &out)
    {
        if (m_lastValues.empty()) {
            m_lastValues.resize(row.size());
            m_lastForms.resize(row.size());
        }
        size_t at = 0;
        for (const FieldDef &f : m_layout.fields) {
            if (f.type == FieldType::AutoInc) continue;
            const QVariant &v = row[at];
            QVariant &last = m_lastValues[at];
            QByteArray &form = m_lastForms[at];
            if (form.isEmpty() || v.isNull() != last.isNull() || v.typeId() != last.typeId() || v != last) {
                form.clear();
                if (!AuditRows::appendStoredForm(m_db.m_dialect.isSqlite(), f, v, form)) {
                    form.clear();
                    return false;
                }
                last = v;
            }
            out += form;
            ++at;
        }
        return true;
    }
    void readBack()
    {
        m_hashing = false;
        m_held.clear();
        m_hashes.clear();
        m_log.rows().appendedAfter(m_layout, m_last);
    }
    // The engine numbers the rows in the order they were written, and the
    // new keys are the only ones above the last: the held rows take them
    // in order. Rows someone else added above the last show as a count
    // that differs, and all are read back then.
    void keysOfHeld()
    {
        if (m_db.m_transactionDepth != 1) return readBack();
        const FieldDef &key = *m_layout.autoIncField();
        QSqlQuery q = m_db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1 > ? ORDER BY %1")
                                       .arg(m_db.dialect().column(key), m_db.dialect().table(m_layout)),
                                   m_table);
        q.bindValue(0, m_last);
        m_db.exec(q, m_table);
        std::vector<qint64> keys;
        keys.reserve(m_held.size());
        while (q.next())
            keys.push_back(q.value(0).toLongLong());
        q.finish();
        if (keys.size() != m_held.size()) return readBack();
        for (size_t i = 0; i < keys.size(); ++i)
            m_log.rows().appendedRow(m_layout, keys[i], std::move(m_held[i]));
        m_held.clear();
    }

    Database &m_db;
    AuditLog &m_log;
    const TableLayout &m_layout;
    bool m_byRange = false;
    bool m_keyLeads = false; // the autoinc key is the layout's first field
    bool m_hashing = false;
    qint64 m_last = 0;
    std::vector<QByteArray> m_held; // the rows' values as a read gives them
    bool m_rowids = false;
    sqlite3 *m_sqlite = nullptr;
    std::vector<QVariant> m_lastValues;
    std::vector<QByteArray> m_lastForms;
    // Numbering up front (expect()): the keys taken, the rows' hashes so far.
    bool m_numbering = false;
    std::vector<qint64> m_reserved;
    std::vector<QVariant> m_keyedRow;
    std::optional<AuditKey> m_hashKey;
    std::optional<AuditRowHasher> m_hasher;
    std::vector<std::pair<qint64, quint64>> m_hashes;
    std::optional<qint64> m_readFrom;
    QString m_table;
    std::unique_ptr<BulkInsert> m_inner;
    qint64 m_rows = 0;
};

std::unique_ptr<Database::BulkInsert> Database::bulkInsert(const QString &table)
{
    const TableLayout &t = layout(table);
    std::unique_ptr<BulkInsert> inner;
    if (m_dialect.isSqlite())
        inner = std::make_unique<SqliteBulkInsert>(*this, t);
    else
        inner = std::make_unique<ServerBulkInsert>(*this, t);
    return std::make_unique<AuditedBulkInsert>(*this, t, std::move(inner));
}

} // namespace kor
