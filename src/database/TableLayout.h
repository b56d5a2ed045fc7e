// The layout of one company table: its fields in stored order and its
// indexes in the order they are defined. The 54 layouts are data, shared by
// table creation, the record layer, pack/repair and import.
#pragma once

#include <QString>
#include <QStringView>
#include <span>
#include <vector>

namespace kor {

enum class FieldType
{
    String,
    SmallInt,
    Integer,
    Float,
    Currency,
    Boolean,
    Date,
    Memo,
    Graphic,
    AutoInc
};

struct FieldDef
{
    QString name;
    FieldType type;
    int size = 0; // characters, for String only
    bool required = false;
};

struct IndexDef
{
    QString name; // empty for the primary index
    std::vector<QString> fields;
    bool primary = false;
    bool unique = false;
    bool descending = false;      // every field descending
    bool caseInsensitive = false; // string fields compare ignoring case
};

struct TableLayout
{
    QString name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;

    // Position of a field by name, compared ignoring case; -1 when absent.
    int fieldIndex(QStringView field) const;
    const FieldDef *field(QStringView field) const;
    // The primary index, or nullptr for the tables without one.
    const IndexDef *primaryIndex() const;
    // An index by name (ignoring case); an empty name is the primary index.
    const IndexDef *index(QStringView indexName) const;
    // The one autoinc field, or nullptr.
    const FieldDef *autoIncField() const;
};

// Every company table, in the order a new company creates them.
std::span<const TableLayout> companyTables();

// A table by name, compared ignoring case ("JV" and "Jv" are one table).
const TableLayout *findTable(QStringView name);

// The table's fixed number: its position in companyTables(). Lock keys use it.
int tableNumber(const TableLayout &table);

QString fieldTypeName(FieldType type);

} // namespace kor
