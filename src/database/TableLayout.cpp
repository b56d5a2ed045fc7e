/*
 * Finds fields, indexes and tables by name with linear scans that ignore case, and numbers the
 * tables. The pointers returned lead into the layouts themselves, so they hold while the layout
 * searched stays unchanged; a missing name gives nullptr, or -1 from fieldIndex(). findTable() and
 * tableNumber() both take the shared tables first, then Kor's own.
 */
#include "database/TableLayout.h"

#include "database/KorTables.h"

namespace kor {

int TableLayout::fieldIndex(QStringView fieldName) const
{
    // Called for every field of every record read: the length check spares
    // most case-insensitive comparisons.
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.size() == fieldName.size() &&
            fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const FieldDef *TableLayout::field(QStringView fieldName) const
{
    const int i = fieldIndex(fieldName);
    return i < 0 ? nullptr : &fields[size_t(i)];
}

const IndexDef *TableLayout::primaryIndex() const
{
    for (const IndexDef &ix : indexes)
        if (ix.primary) return &ix;
    return nullptr;
}

const IndexDef *TableLayout::index(QStringView indexName) const
{
    // The loop below passes over the primary index, so an empty name is the one way to reach it
    // here.
    if (indexName.isEmpty()) return primaryIndex();
    for (const IndexDef &ix : indexes)
        if (!ix.primary && ix.name.compare(indexName, Qt::CaseInsensitive) == 0) return &ix;
    return nullptr;
}

const FieldDef *TableLayout::autoIncField() const
{
    for (const FieldDef &f : fields)
        if (f.type == FieldType::AutoInc) return &f;
    return nullptr;
}

const TableLayout *findTable(QStringView name)
{
    // A name present in both lists resolves to the shared table.
    for (const TableLayout &t : companyTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    for (const TableLayout &t : korTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

int tableNumber(const TableLayout &table)
{
    // Kor's own tables are numbered after the shared ones.
    const auto all = companyTables();
    // Works by address, so `table` must be an element of one of the two lists, not a copy. If
    // there are 54 shared tables, the first has number 0 and the third of Kor's own 54 + 2 = 56.
    if (&table >= all.data() && &table < all.data() + all.size()) return int(&table - all.data());
    const auto own = korTables();
    return int(all.size()) + int(&table - own.data());
}

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::String:
        return QStringLiteral("string");
    case FieldType::SmallInt:
        return QStringLiteral("smallint");
    case FieldType::Integer:
        return QStringLiteral("integer");
    case FieldType::Float:
        return QStringLiteral("float");
    case FieldType::Currency:
        return QStringLiteral("currency");
    case FieldType::Boolean:
        return QStringLiteral("boolean");
    case FieldType::Date:
        return QStringLiteral("date");
    case FieldType::Memo:
        return QStringLiteral("memo");
    case FieldType::Graphic:
        return QStringLiteral("graphic");
    case FieldType::AutoInc:
        return QStringLiteral("autoinc");
    }
    return {};
}

} // namespace kor
