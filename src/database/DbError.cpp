#include "database/DbError.h"

namespace kor {

DbError::DbError(DbErrorKind kind, QString message, QString table, QString detail)
    : m_kind(kind), m_message(std::move(message)), m_table(std::move(table)), m_detail(std::move(detail)),
      m_utf8(m_message.toUtf8())
{
}

} // namespace kor
