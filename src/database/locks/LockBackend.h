// The process-wide side of locking: what this process as a whole holds of a
// resource, as the kernel or the database server sees it.
#pragma once

#include "database/locks/LockManager.h"
#include "database/locks/LockResource.h"

#include <utility>
#include <vector>

namespace kor {

class LockBackend
{
public:
    virtual ~LockBackend() = default;

    // Moves this process's hold on `resource` from `from` to `to` without
    // ever waiting. Refused leaves the hold at `from` (a failed upgrade keeps
    // the shared lock). Dropping to a weaker mode is always granted unless
    // the mechanism itself fails.
    virtual LockResult change(const LockResource &resource, HeldMode from, HeldMode to) = 0;

    // Set once the mechanism has failed in a way that may have lost locks
    // (the server connection dropped); every later lock request must fail.
    virtual QString lostLocksError() const = 0;
    // After such a failure: connects again and takes back, without waiting,
    // every hold in `held` (what the process's owners still hold). Granted
    // only when all of them are held again; otherwise the mechanism stays
    // failed, and nothing of `held` counts as held: Refused when another
    // user holds one now, Failed when the server cannot be reached.
    virtual LockResult recover(const std::vector<std::pair<LockResource, HeldMode>> &held)
    {
        (void)held;
        return {LockStatus::Failed, lostLocksError()};
    }
    // Finds out whether the mechanism still works; a lost connection then
    // shows in lostLocksError. noticeLoss only looks at what the server has
    // already said (no round trip, called before every request); probe asks
    // the server.
    virtual void noticeLoss() {}
    // Where the locks live, for messages: "the server 'H' (database 'D')".
    virtual QString where() const { return QStringLiteral("the company's lock file"); }
    virtual void probe() {}
};

} // namespace kor
