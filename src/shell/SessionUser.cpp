/*
 * Reads $USER and falls back to the audit log's system user.
 */
#include "shell/SessionUser.h"

#include "database/audit/AuditLog.h"

namespace kor {

QString sessionUserName()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? AuditLog::systemUser() : user;
}

} // namespace kor
