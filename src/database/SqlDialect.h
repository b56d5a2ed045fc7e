// What differs between the two storage engines: table and index DDL, how
// index keys are written in queries (an empty value sorts first and equals
// another empty value in unique indexes), and how each field type is stored
// and read back. Indexes hold the plain columns, so any query that names a
// field can use them.
#pragma once

#include "database/TableLayout.h"

#include <QStringList>
#include <QVariant>

namespace kor {

enum class Backend
{
    SQLite,
    PostgreSQL
};

class SqlDialect
{
public:
    explicit SqlDialect(Backend backend) : m_backend(backend) {}

    Backend backend() const { return m_backend; }
    bool isSqlite() const { return m_backend == Backend::SQLite; }

    QString table(const TableLayout &t) const;
    QString column(const FieldDef &f) const;
    QString column(QStringView name) const;
    QString indexName(const TableLayout &t, const IndexDef &ix) const;

    // CREATE TABLE followed by one CREATE INDEX per index, in layout order.
    QStringList createTable(const TableLayout &t) const;
    // The statements that create one index: on SQLite a unique index also
    // gets a partial index for records with an empty key field.
    QStringList createIndex(const TableLayout &t, const IndexDef &ix) const;
    // That partial index's name.
    QString emptyIndexName(const TableLayout &t, const IndexDef &ix) const;

    // The expression an index holds for a field: the column, compared
    // ignoring case where the index does.
    QString keyExpr(const FieldDef &f, bool caseInsensitive) const;
    // The same transformation applied to a bound parameter.
    QString keyParam(const FieldDef &f, bool caseInsensitive, const QString &placeholder) const;
    // One ORDER BY term: empty values first in ascending order, last in descending.
    QString orderTerm(const FieldDef &f, bool caseInsensitive, bool descending) const;

    // True when SQLite stores the field as the table's rowid (a lone autoinc key).
    bool isRowIdKey(const TableLayout &t, const FieldDef &f) const;
    // True when the field can never be empty (required, or numbered by the table).
    bool neverNull(const TableLayout &t, const FieldDef &f) const;

    // The text a write transaction starts with.
    QString beginWrite() const;

    // Converts a record value into what the engine stores, and back.
    QVariant toStorage(const FieldDef &f, const QVariant &value) const;
    QVariant fromStorage(const FieldDef &f, const QVariant &stored) const;

private:
    QString columnType(const TableLayout &t, const FieldDef &f) const;

    Backend m_backend;
};

} // namespace kor
