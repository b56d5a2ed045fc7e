// Which owner (window, operation) of this process holds which resource in
// which mode. It settles conflicts between owners of one process exactly as
// the backend settles them between processes, and tells which process-wide
// mode the backend must hold.
#pragma once

#include "database/locks/LockManager.h"
#include "database/locks/LockResource.h"

#include <map>
#include <optional>
#include <vector>

namespace kor {

class LockRegistry
{
public:
    // The mode this process holds the resource in, as last told to the backend.
    HeldMode processMode(const LockResource &resource) const;
    // The mode the process needs once `owner` also holds the resource in
    // `mode`, or nullopt when another owner of this process is in the way.
    std::optional<HeldMode> modeWith(const LockResource &resource, LockOwnerId owner, LockMode mode) const;

    // Records a granted hold; `processMode` is what the backend now holds.
    void add(const LockResource &resource, LockOwnerId owner, LockMode mode, HeldMode processMode);
    // Drops one hold of the owner: its latest in `mode`, or its latest of
    // any mode. Returns the process mode the remaining holds need; the
    // caller tells the backend and then confirms with setProcessMode.
    HeldMode remove(const LockResource &resource, LockOwnerId owner, std::optional<LockMode> mode);
    void setProcessMode(const LockResource &resource, HeldMode mode);

    // Every resource the owner holds anything of.
    std::vector<LockResource> resourcesOf(LockOwnerId owner) const;
    bool holds(const LockResource &resource, LockOwnerId owner) const;
    // Every resource the process holds, with the mode the backend holds it in.
    std::vector<std::pair<LockResource, HeldMode>> processHolds() const;

private:
    struct Entry
    {
        // Per owner its holds in the order taken, so that closing an
        // exclusive open taken over a shared one leaves the shared one.
        std::map<LockOwnerId, std::vector<LockMode>> holds;
        HeldMode processMode = HeldMode::None;
    };
    static HeldMode neededMode(const Entry &entry);

    std::map<LockResource, Entry> m_entries;
};

} // namespace kor
