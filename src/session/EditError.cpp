/*
 * Turns a failed database edit into a user decision and repeats the edit for as long as the user
 * wants. withEditError runs the attempt and passes each DbError to EditError, whose Retry starts
 * another round and whose Abandon ends the loop with false. Only a locked record can lead to
 * Retry.
 */
#include "session/EditError.h"

#include "session/ProgramTexts.h"

namespace kor {

EditErrorAction EditError(Prompts &prompts, const DbError &error, const QString &tableObject,
                          const std::function<void()> &reread)
{
    switch (error.kind()) {
    case DbErrorKind::RecordLocked: {
        const Answer a = prompts.question(
            Icon::Warning, programTitle(),
            QStringLiteral(
                "The '%1' record you are trying to edit or delete is currently locked. Do you want to "
                "try again?")
                .arg(tableObject),
            Buttons::YesNo);
        return a == Answer::Yes ? EditErrorAction::Retry : EditErrorAction::Abandon;
    }
    case DbErrorKind::RecordChanged:
        prompts.warning(
            programTitle(),
            QStringLiteral("A record you are trying to edit or delete on '%1' has been changed or "
                           "deleted since last retrieved.\rData will now be refreshed.")
                .arg(tableObject));
        // The edit is not repeated after the refresh, because it was based on content the record
        // no longer has.
        if (reread) reread();
        return EditErrorAction::Abandon;
    default:
        prompts.error(programTitle(), error.message());
        return EditErrorAction::Abandon;
    }
}

bool withEditError(Prompts &prompts, const QString &tableObject, const std::function<void()> &attempt,
                   const std::function<void()> &reread)
{
    for (;;) {
        try {
            attempt();
            return true;
        } catch (const DbError &e) {
            // Only DbError is handled; another exception type goes through to the caller. The
            // attempt may run several times, so it must be repeatable from its start.
            if (EditError(prompts, e, tableObject, reread) == EditErrorAction::Abandon) return false;
        }
    }
}

} // namespace kor
