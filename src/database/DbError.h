// The errors of the storage layer. Windows tell these kinds apart: a locked
// record becomes a question, a changed record a refresh, a corrupt table a
// repair; every other error is shown with its own text.
#pragma once

#include <QString>
#include <QStringView>
#include <exception>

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

class DbError : public std::exception
{
public:
    DbError(DbErrorKind kind, QString message, QString table = {}, QString detail = {});

    DbErrorKind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    const QString &table() const { return m_table; }
    // The field (required) or index (duplicate key) concerned, when known.
    const QString &detail() const { return m_detail; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    DbErrorKind m_kind;
    QString m_message;
    QString m_table;
    QString m_detail;
    QByteArray m_utf8;
};

// What every user is told when another job holds a whole table, whether a
// posting, an import or a window's store met the lock: one text for all.
QString TableLockRefusal(QStringView table);
DbError TableLockedError(QStringView table);

} // namespace kor
