// What differs between the two storage engines: table and index DDL, the
// key expressions that make an empty value sort first and equal another
// empty value, and how each field type is stored and read back.
#pragma once

#include "database/TableLayout.h"

#include <QStringList>
#include <QVariant>

namespace kor {

enum class Backend { SQLite, PostgreSQL };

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

    // The expression an index holds for a field: never null, an empty value
    // below every real one, folded to lower case where the index ignores case.
    QString keyExpr(const TableLayout &t, const FieldDef &f, bool caseInsensitive) const;
    // The same transformation applied to a bound parameter.
    QString keyParam(const TableLayout &t, const FieldDef &f, bool caseInsensitive, const QString &placeholder) const;

    // True when SQLite stores the field as the table's rowid (a lone autoinc key).
    bool isRowIdKey(const TableLayout &t, const FieldDef &f) const;

    // The text a write transaction starts with.
    QString beginWrite() const;

    // Converts a record value into what the engine stores, and back.
    QVariant toStorage(const FieldDef &f, const QVariant &value) const;
    QVariant fromStorage(const FieldDef &f, const QVariant &stored) const;

private:
    QString columnType(const TableLayout &t, const FieldDef &f) const;
    bool neverNull(const TableLayout &t, const FieldDef &f) const;

    Backend m_backend;
};

} // namespace kor
