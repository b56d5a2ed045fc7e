// Bulk appends for services that write many records at once (posting).
#include "database/Database.h"
#include "database/audit/AuditLog.h"
#include "database/pq/LibPq.h"

#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <sqlite3.h>

namespace kor {

namespace {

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
    if (!handle.isValid() || std::none_of(typeNames.begin(), typeNames.end(), [&](const char *name) {
            return qstrcmp(handle.typeName(), name) == 0;
        }))
        throw DbError(DbErrorKind::Other, QStringLiteral("The database connection has no native handle."));
    return *static_cast<const Handle *>(handle.constData());
}

} // namespace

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
            if (v.isNull() == last.isNull() && v.typeId() == last.typeId() && v == last) continue;
            bind(i, v);
            last = v;
        }
        const int rc = sqlite3_step(m_statement);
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
            const QByteArray bytes = v.toByteArray();
            sqlite3_bind_blob64(m_statement, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                SQLITE_TRANSIENT);
            break;
        }
        default: {
            QByteArray &text = m_text[size_t(column)];
            text = v.toString().toUtf8();
            sqlite3_bind_text(m_statement, position, text.constData(), int(text.size()), SQLITE_STATIC);
        }
        }
    }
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

// COPY in text form on QtSql's own connection, so the rows land in the
// transaction that is open there.
class Database::ServerBulkInsert final : public Database::BulkInsert
{
public:
    ServerBulkInsert(Database &db, const TableLayout &t) : m_db(db), m_table(t.name)
    {
        m_connection = nativeHandle<PGconn *>(db.m_db, {"PGconn*", "pg_conn*"});
        QStringList columns;
        for (const FieldDef *f : storedFields(t))
            columns << db.m_dialect.column(*f);
        m_columns = int(columns.size());
        m_copySql =
            QStringLiteral("COPY %1 (%2) FROM STDIN").arg(db.m_dialect.table(t), columns.join(u',')).toUtf8();
    }
    ~ServerBulkInsert() override
    {
        if (m_copying) {
            // Abandoned (an exception is on its way): end the COPY with an
            // error so the connection is usable for the rollback.
            Pq().PQputCopyEnd(m_connection, "abandoned");
            while (PGresult *r = Pq().PQgetResult(m_connection))
                Pq().PQclear(r);
        }
    }

    void add(std::span<const QVariant> row) override
    {
        Q_ASSERT(int(row.size()) == m_columns);
        for (int i = 0; i < m_columns; ++i) {
            if (i > 0) m_buffer += '\t';
            append(row[size_t(i)]);
        }
        m_buffer += '\n';
        if (m_buffer.size() >= 1 << 20) send();
    }
    void finish() override
    {
        if (!m_buffer.isEmpty()) send();
        if (!m_copying) return;
        m_copying = false;
        if (Pq().PQputCopyEnd(m_connection, nullptr) != 1) failConnection();
        PGresult *result = Pq().PQgetResult(m_connection);
        const bool ok = result && Pq().PQresultStatus(result) == PGRES_COMMAND_OK;
        QString sqlState, text;
        if (!ok && result) {
            sqlState = QString::fromUtf8(Pq().PQresultErrorField(result, PG_DIAG_SQLSTATE));
            text = QString::fromUtf8(Pq().PQresultErrorMessage(result)).trimmed();
        }
        Pq().PQclear(result);
        while (PGresult *r = Pq().PQgetResult(m_connection))
            Pq().PQclear(r);
        if (!ok)
            m_db.fail(QSqlError(QString(), text.isEmpty() ? connectionText() : text,
                                QSqlError::StatementError, sqlState),
                      m_table);
    }

private:
    void append(const QVariant &v)
    {
        if (v.isNull()) {
            m_buffer += "\\N";
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
            m_buffer += v.toBool() ? 't' : 'f';
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            m_buffer += QByteArray::number(v.toLongLong());
            break;
        case QMetaType::Double:
            m_buffer += QByteArray::number(v.toDouble(), 'g', 17);
            break;
        case QMetaType::QDate:
            m_buffer += v.toDate().toString(Qt::ISODate).toLatin1();
            break;
        case QMetaType::QByteArray:
            m_buffer += "\\\\x" + v.toByteArray().toHex();
            break;
        default:
            // COPY's text form gives backslash, tab, newline and carriage
            // return a meaning; everything else passes as it is.
            for (const char c : v.toString().toUtf8()) {
                switch (c) {
                case '\\':
                    m_buffer += "\\\\";
                    break;
                case '\t':
                    m_buffer += "\\t";
                    break;
                case '\n':
                    m_buffer += "\\n";
                    break;
                case '\r':
                    m_buffer += "\\r";
                    break;
                default:
                    m_buffer += c;
                }
            }
        }
    }
    void send()
    {
        if (!m_copying) {
            PGresult *result = Pq().PQexec(m_connection, m_copySql.constData());
            const bool ok = Pq().PQresultStatus(result) == PGRES_COPY_IN;
            const QString sqlState = QString::fromUtf8(Pq().PQresultErrorField(result, PG_DIAG_SQLSTATE));
            const QString text = QString::fromUtf8(Pq().PQresultErrorMessage(result)).trimmed();
            Pq().PQclear(result);
            if (!ok) m_db.fail(QSqlError(QString(), text, QSqlError::StatementError, sqlState), m_table);
            m_copying = true;
        }
        if (Pq().PQputCopyData(m_connection, m_buffer.constData(), int(m_buffer.size())) != 1)
            failConnection();
        m_buffer.clear();
    }
    QString connectionText() const { return QString::fromUtf8(Pq().PQerrorMessage(m_connection)).trimmed(); }
    [[noreturn]] void failConnection()
    {
        m_db.fail(QSqlError(QString(), connectionText(), QSqlError::ConnectionError), m_table);
    }

    Database &m_db;
    QString m_table;
    PGconn *m_connection = nullptr;
    QByteArray m_copySql;
    QByteArray m_buffer;
    int m_columns = 0;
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
    }
    void add(std::span<const QVariant> row) override
    {
        // The rows' states are read again as the transaction commits: new
        // autoinc keys as the range above the last key before them, given
        // keys one by one.
        if (m_rows == 0 && m_byRange) {
            const FieldDef &key = *m_layout.autoIncField();
            const auto last =
                m_db.query(QStringLiteral("SELECT max(%1) FROM %2")
                               .arg(m_db.dialect().column(key), m_db.dialect().table(m_layout)));
            m_log.rows().appendedAfter(m_layout, last.empty() ? 0 : last.front().value(0).toLongLong());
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
        ++m_rows;
    }
    void finish() override
    {
        m_inner->finish();
        m_log.rowsAppended(m_table, m_rows);
        m_rows = 0;
    }

private:
    Database &m_db;
    AuditLog &m_log;
    const TableLayout &m_layout;
    bool m_byRange = false;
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
