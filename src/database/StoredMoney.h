// The one way an amount leaves storage. A currency field holds a whole
// number of ten-thousandths; anything else there (a fraction such as 100.5,
// or text) was written behind the program's back, and reading it as an
// amount would print or carry forward a truncated figure. Every reader of
// money goes through these, which refuse such a value and say where it is.
#pragma once

#include "common/Money.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include <initializer_list>
#include <optional>

class QSqlRecord;

namespace kor {

class Record;

// Throws DbError (Corrupt) naming the table, field and record of a damaged amount.
[[noreturn]] void throwDamagedAmount(const QVariant &stored, QStringView table, QStringView field,
                                     const QString &record);

// A currency value as a query returned it; empty gives std::nullopt.
// `record` is called only for a damaged value and says which record holds it
// ("GLAccountID 12, GLYear 2026").
template <class DescribeRecord>
std::optional<Money> readAmount(const QVariant &stored, QStringView table, QStringView field,
                                DescribeRecord &&record)
{
    std::optional<Money> amount;
    if (!Money::fromStored(stored, &amount)) throwDamagedAmount(stored, table, field, record());
    return amount;
}

// A currency field of a record read through the database, named by its
// primary key when it is damaged; empty gives std::nullopt.
std::optional<Money> readAmount(const Record &record, QStringView field);

// Column `column` of a query row, the record named by the row's own
// `keyColumns` (their names and values) when the amount is damaged.
std::optional<Money> readAmount(const QSqlRecord &row, int column, QStringView table,
                                std::initializer_list<int> keyColumns);
inline Money readAmountOrZero(const QSqlRecord &row, int column, QStringView table,
                              std::initializer_list<int> keyColumns)
{
    return readAmount(row, column, table, keyColumns).value_or(Money());
}

// Empty counts as zero: period totals, history and budget cells.
inline Money readAmountOrZero(const Record &record, QStringView field)
{
    return readAmount(record, field).value_or(Money());
}

} // namespace kor
