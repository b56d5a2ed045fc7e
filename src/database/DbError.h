// The errors of the storage layer. Windows tell these kinds apart: a locked
// record becomes a question, a changed record a refresh, a corrupt table a
// repair; every other error is shown with its own text.
#pragma once

#include "common/Error.h"

#include <QString>
#include <QStringView>

namespace kor {

enum class DbErrorKind
{
    RecordLocked,  // another user or window holds the record
    RecordChanged, // changed or deleted by someone else since it was read
    TableLocked,   // a whole-table lock or exclusive open could not be had
    Corrupt,       // the database or a table is damaged
    DuplicateKey,  // a unique index refused the record
    RequiredField, // a required field was empty
    Other          // anything else, with the engine's own text
};

// Every storage error is shown with its own text: a refusal.
class DbError : public Error
{
public:
    DbError(DbErrorKind kind, QString message, QString table = {}, QString detail = {});

    DbErrorKind kind() const { return m_kind; }
    const QString &table() const { return m_table; }
    // The field (required) or index (duplicate key) concerned, when known.
    const QString &detail() const { return m_detail; }

private:
    DbErrorKind m_kind;
    QString m_table;
    QString m_detail;
};

// What every user is told when another job holds a whole table, whether a
// posting, an import or a window's store met the lock: one text for all.
QString tableLockRefusal(QStringView table);
DbError tableLockedError(QStringView table);

} // namespace kor
