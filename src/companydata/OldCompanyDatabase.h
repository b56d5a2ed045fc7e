// A previous version's company folder, read through a connection of its own:
// its tables may lack fields this version has, so rows are read by the
// names the old table really holds.
#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace kor {

// One old row: raw stored values by field name (ignoring case).
class OldRow
{
public:
    bool has(QStringView field) const { return m_values.contains(field.toString().toLower()); }
    QVariant value(QStringView field) const { return m_values.value(field.toString().toLower()); }
    void set(const QString &field, const QVariant &value) { m_values.insert(field.toLower(), value); }

private:
    QHash<QString, QVariant> m_values;
};

struct OldTable
{
    QString name;           // as the old database spells it
    QStringList fields;     // in stored order
    QStringList textFields; // the fields declared as text
    bool has(QStringView field) const { return fields.contains(field.toString(), Qt::CaseInsensitive); }
    bool isText(QStringView field) const
    {
        return textFields.contains(field.toString(), Qt::CaseInsensitive);
    }
};

class OldCompanyDatabase
{
public:
    // Opens the old folder's data file read-only; throws CompanyDataError
    // (Refused) with the engine's text when it cannot be read.
    explicit OldCompanyDatabase(const QString &folder);
    ~OldCompanyDatabase();
    OldCompanyDatabase(const OldCompanyDatabase &) = delete;
    OldCompanyDatabase &operator=(const OldCompanyDatabase &) = delete;

    // The table when the old database has it.
    std::optional<OldTable> table(const QString &name);
    // Every row in the old table's stored order; throws DbError on a read failure.
    void forEachRow(const OldTable &table, const std::function<void(const OldRow &)> &row);

private:
    QString m_connectionName;
    QSqlDatabase m_db;
};

} // namespace kor
