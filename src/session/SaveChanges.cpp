/*
 * Maps the user's three answers to whether the window may close.
 */
#include "session/SaveChanges.h"

#include "session/ProgramTexts.h"

namespace kor {

bool askToSaveChanges(Prompts &prompts, const std::function<bool()> &save,
                      const std::function<void()> &discard)
{
    switch (prompts.question(Icon::Warning, programTitle(), QStringLiteral("Do you want to save changes?"),
                             Buttons::YesNoCancel)) {
    case Answer::Yes:
        // A failed save returns false, so the window stays open with its edits.
        return save();
    case Answer::No:
        discard();
        return true;
    // Cancel runs neither callback.
    default:
        return false;
    }
}

} // namespace kor
