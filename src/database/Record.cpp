/*
 * Holds a record's values in a vector parallel to its layout's fields. Access by name goes through
 * indexOf(), which throws for an unknown field, and the typed reads convert what value() returns.
 * The record points to its layout without owning it, so the layout must outlive it.
 */
#include "database/Record.h"

#include "database/DbError.h"
#include "database/StoredMoney.h"

namespace kor {

Record::Record(const TableLayout &table) : m_table(&table), m_values(table.fields.size()) {}

int Record::indexOf(QStringView field) const
{
    const int i = m_table ? m_table->fieldIndex(field) : -1;
    if (i < 0)
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("Field '%1' not found in table '%2'")
                          .arg(field, m_table ? m_table->name : QStringLiteral("?")),
                      m_table ? m_table->name : QString(), field.toString());
    return i;
}

const QVariant &Record::value(QStringView field) const
{
    return m_values[size_t(indexOf(field))];
}

void Record::setValue(QStringView field, const QVariant &value)
{
    m_values[size_t(indexOf(field))] = value;
}

std::optional<int> Record::integer(QStringView field) const
{
    const QVariant &v = value(field);
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}

std::optional<qint64> Record::units(QStringView field) const
{
    // Read through the money check, so a damaged amount throws here instead of passing as a
    // number.
    const std::optional<Money> amount = readAmount(*this, field);
    return amount ? std::optional<qint64>(amount->units()) : std::nullopt;
}

QString Record::text(QStringView field) const
{
    return value(field).toString();
}

bool Record::boolean(QStringView field) const
{
    return value(field).toBool();
}

QDate Record::date(QStringView field) const
{
    return value(field).toDate();
}

static bool sameValue(const QVariant &a, const QVariant &b)
{
    // Settled before the values are compared: two empty fields match, an empty one and a 0 differ.
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a == b;
}

bool Record::sameValues(const Record &other) const
{
    return firstDifference(other).isNull();
}

QString Record::firstDifference(const Record &other) const
{
    // Compared by address. Past this test both vectors have the same length, so one index serves
    // both.
    if (m_table != other.m_table) return QStringLiteral("(table)");
    for (size_t i = 0; i < m_values.size(); ++i)
        if (!sameValue(m_values[i], other.m_values[i])) return m_table->fields[i].name;
    return {};
}

} // namespace kor
