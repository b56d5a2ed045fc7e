// The process-wide side of locking: what this process as a whole holds of a
// resource, as the kernel or the database server sees it.
#pragma once

#include "database/locks/LockManager.h"
#include "database/locks/LockResource.h"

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
};

} // namespace kor
