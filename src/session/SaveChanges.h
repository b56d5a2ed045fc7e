// The question every editing window asks when it is closed with changes not
// yet saved.
#pragma once

#include "session/Prompts.h"

#include <functional>

namespace kor {

// Asks "Do you want to save changes?": Yes runs `save` and the window may
// close when it succeeds, No runs `discard` and it may close, Cancel keeps
// it open. True when the window may close.
bool askToSaveChanges(Prompts &prompts, const std::function<bool()> &save,
                      const std::function<void()> &discard);

} // namespace kor
