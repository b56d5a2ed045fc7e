// One record of a company table: a value per field of its layout, in stored
// order. A null QVariant is an empty field, kept apart from 0, false and "".
// Value types: String/Memo QString, SmallInt/Integer/AutoInc int, Float
// double, Currency qlonglong ten-thousandths, Boolean bool, Date QDate,
// Graphic QByteArray.
#pragma once

#include "database/TableLayout.h"

#include <QDate>
#include <QVariant>
#include <optional>
#include <vector>

namespace kor {

class Record
{
public:
    Record() = default;
    explicit Record(const TableLayout &table);

    const TableLayout &table() const { return *m_table; }
    bool isValid() const { return m_table != nullptr; }
    int fieldCount() const { return int(m_values.size()); }

    // By name (ignoring case); an unknown field name is a programming error
    // and throws DbError so it surfaces in tests, never as silent data loss.
    const QVariant &value(QStringView field) const;
    void setValue(QStringView field, const QVariant &value);
    void clear(QStringView field) { setValue(field, QVariant()); }
    bool isNull(QStringView field) const { return value(field).isNull(); }

    const QVariant &at(int i) const { return m_values[size_t(i)]; }
    void setAt(int i, const QVariant &value) { m_values[size_t(i)] = value; }

    // Typed reads; empty gives std::nullopt.
    std::optional<int> integer(QStringView field) const;
    std::optional<qint64> units(QStringView field) const; // currency, ten-thousandths
    QString text(QStringView field) const;                // empty gives ""
    bool boolean(QStringView field) const;                // empty gives false
    QDate date(QStringView field) const;                  // empty gives a null date

    // Field-by-field equality of the stored values (currency exact, floats exact).
    bool sameValues(const Record &other) const;
    // The field where two records first differ, or empty when they are the same.
    QString firstDifference(const Record &other) const;

private:
    int indexOf(QStringView field) const;

    const TableLayout *m_table = nullptr;
    std::vector<QVariant> m_values;
};

} // namespace kor
