/*
 * Reads currency values and throws an error saying where a damaged one sits. Both readAmount()
 * overloads here end in the header's template and differ in how they name the record: by its
 * layout's key fields, or by columns the caller picks. That name is built in a callback, so sound
 * values don't pay for it.
 */
#include "database/StoredMoney.h"

#include "database/DbError.h"
#include "database/Record.h"

#include <QSqlRecord>
#include <QStringList>

namespace kor {

void throwDamagedAmount(const QVariant &stored, QStringView table, QStringView field, const QString &record)
{
    const QString value = stored.toString();
    // One arg() call fills all four places, so a "%1" inside the damaged value is not replaced in
    // turn. A value of 41 characters shows its first 40 and "...".
    throw DbError(DbErrorKind::Corrupt,
                  QStringLiteral("Damaged amount in table %1, field %2, record %3: \"%4\" is not a whole "
                                 "number of ten-thousandths (written by another program).")
                      .arg(table, field, record, value.size() > 40 ? value.left(40) + u"..." : value),
                  table.toString(), field.toString());
}

namespace {

QString named(const QString &field, const QVariant &v)
{
    return field + u' ' + (v.isNull() ? QStringLiteral("(empty)") : v.toString());
}

QString keyText(const Record &record)
{
    // Without a primary index the first three fields, or fewer if the table has fewer, stand in
    // for the key.
    const TableLayout &table = record.table();
    std::vector<QString> fields;
    if (const IndexDef *primary = table.primaryIndex())
        fields = primary->fields;
    else
        for (size_t i = 0; i < table.fields.size() && i < 3; ++i)
            fields.push_back(table.fields[i].name);
    QStringList parts;
    for (const QString &field : fields) {
        parts << named(field, record.value(field));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

std::optional<Money> readAmount(const Record &record, QStringView field)
{
    return readAmount(record.value(field), record.table().name, field, [&] { return keyText(record); });
}

std::optional<Money> readAmount(const QSqlRecord &row, int column, QStringView table,
                                std::initializer_list<int> keyColumns)
{
    // Capturing by reference is sound: the callback runs before this call returns.
    return readAmount(row.value(column), table, row.fieldName(column), [&] {
        QStringList parts;
        for (const int key : keyColumns)
            parts << named(row.fieldName(key), row.value(key));
        return parts.join(QStringLiteral(", "));
    });
}

} // namespace kor
