// How an old record becomes a record of this version: the plain copy by
// field name, or the conversion that an older layout of the table needs.
#pragma once

#include "KorVersion.h"
#include "companydata/OldCompanyDatabase.h"
#include "database/Database.h"

#include <QHash>
#include <optional>

namespace kor {

// The version stamp an imported company receives.
inline QString importedVersion()
{
    return QStringLiteral(KOR_VERSION);
}

class ImportConversions
{
public:
    explicit ImportConversions(Database &db) : m_db(db) {}

    // Chooses the rule for the next table from the old table's fields.
    void startTable(const TableLayout &layout, const OldTable &old);
    // The new record for an old row; empty when the row is not carried over.
    std::optional<Record> convert(const OldRow &row);
    void finishTable();

private:
    using Rule = std::function<bool(const OldRow &, Record &)>;
    Rule chooseRule();

    QVariant copied(const OldRow &row, const FieldDef &field) const;
    void plainCopy(const OldRow &row, Record &record) const;
    // The new GLAccountID of an old account number; empty when none.
    QVariant accountId(const QVariant &accountNumber);
    QVariant lookup(const QString &table, const QString &keyField, const QVariant &key, const QString &field);
    static void clear(Record &record, std::initializer_list<const char *> fields);

    Database &m_db;
    const TableLayout *m_layout = nullptr;
    OldTable m_old;
    Rule m_rule;
    int m_counter = 0;
    std::optional<QHash<QString, int>> m_accounts;
};

} // namespace kor
