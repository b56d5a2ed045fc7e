/*
 * Builds the storage layer's errors, with one wording for a locked table: tableLockRefusal() makes
 * the text and tableLockedError() wraps it with the table's name.
 */
#include "database/DbError.h"

namespace kor {

DbError::DbError(DbErrorKind kind, QString message, QString table, QString detail)
    : Error(Kind::Refusal, std::move(message)), m_kind(kind), m_table(std::move(table)),
      m_detail(std::move(detail))
{
}

QString tableLockRefusal(QStringView table)
{
    // The names bookkeepers know the tables by; others by their own name.
    static const std::pair<const char *, const char *> known[] = {
        {"JV", "JVs"},
        {"JVDet", "JV Details"},
        {"GLActual", "GL Actual"},
        {"GLHist", "GL History"},
        {"GLBudget", "GL Budget"},
        {"GLAccnt", "GL Accounts"},
        {"JVCtl", "JV Control"},
    };
    // A name not in the list keeps the caller's spelling; "jvdet" matches "JVDet" and is shown as
    // "JV Details".
    QString name = table.toString();
    for (const auto &[stored, shown] : known)
        if (table.compare(QLatin1String(stored), Qt::CaseInsensitive) == 0) name = QString::fromLatin1(shown);
    return QStringLiteral("Unable to lock %1 table... this table is being updated by another job.").arg(name);
}

DbError tableLockedError(QStringView table)
{
    // table() carries the name as passed in, not the shown one, so callers can still compare it.
    return DbError(DbErrorKind::TableLocked, tableLockRefusal(table), table.toString());
}

} // namespace kor
