// The shared answer to a failed edit or delete: a locked record becomes a
// question whether to try again, a changed record a refresh, anything else
// its own message.
#pragma once

#include "database/DbError.h"
#include "session/Prompts.h"

#include <functional>

namespace kor {

enum class EditErrorAction
{
    Retry,
    Abandon
};

// `tableObject` is the window's name for the table ("tblJV"); `reread`
// refreshes what the window shows after a changed-record error.
EditErrorAction EditError(Prompts &prompts, const DbError &error, const QString &tableObject,
                          const std::function<void()> &reread = {});

// Runs `attempt`, asking through EditError after each failure, until it
// succeeds (true) or the user abandons it (false).
bool withEditError(Prompts &prompts, const QString &tableObject, const std::function<void()> &attempt,
                   const std::function<void()> &reread = {});

} // namespace kor
