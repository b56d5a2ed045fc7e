/*
 * Keeps, per resource, the holds of each owner beside the one mode the backend has for them all.
 * To take a lock, a caller asks modeWith, moves the backend to that mode, then calls add. To drop
 * one, it calls remove, moves the backend to the returned mode and confirms with setProcessMode.
 * Nothing here calls the backend, so a skipped step leaves the two disagreeing.
 */
#include "database/locks/LockRegistry.h"

#include <algorithm>

namespace kor {

namespace {

HeldMode held(LockMode mode)
{
    return mode == LockMode::Exclusive ? HeldMode::Exclusive : HeldMode::Shared;
}

HeldMode strongest(const std::vector<LockMode> &holds)
{
    // std::max works here because HeldMode is declared weakest first.
    HeldMode result = HeldMode::None;
    for (LockMode m : holds)
        result = std::max(result, held(m));
    return result;
}

} // namespace

HeldMode LockRegistry::neededMode(const Entry &entry)
{
    HeldMode result = HeldMode::None;
    for (const auto &[owner, holds] : entry.holds)
        result = std::max(result, strongest(holds));
    return result;
}

HeldMode LockRegistry::processMode(const LockResource &resource) const
{
    const auto it = m_entries.find(resource);
    return it == m_entries.end() ? HeldMode::None : it->second.processMode;
}

std::optional<HeldMode> LockRegistry::modeWith(const LockResource &resource, LockOwnerId owner,
                                               LockMode mode) const
{
    const auto it = m_entries.find(resource);
    if (it == m_entries.end()) return held(mode);
    for (const auto &[other, holds] : it->second.holds) {
        // An owner's own holds are never in its way: a sole shared holder may ask for exclusive,
        // but a second shared holder turns that into nullopt.
        if (other == owner) continue;
        const HeldMode theirs = strongest(holds);
        if (theirs == HeldMode::Exclusive || (mode == LockMode::Exclusive && theirs != HeldMode::None))
            return std::nullopt;
    }
    // Never below the present mode, so asking for shared over one's own exclusive does not weaken
    // the process's lock.
    return std::max(it->second.processMode, held(mode));
}

void LockRegistry::add(const LockResource &resource, LockOwnerId owner, LockMode mode, HeldMode processMode)
{
    Entry &entry = m_entries[resource];
    entry.holds[owner].push_back(mode);
    entry.processMode = processMode;
}

HeldMode LockRegistry::remove(const LockResource &resource, LockOwnerId owner, std::optional<LockMode> mode)
{
    const auto it = m_entries.find(resource);
    if (it == m_entries.end()) return HeldMode::None;
    Entry &entry = it->second;
    const auto ownerIt = entry.holds.find(owner);
    if (ownerIt != entry.holds.end()) {
        auto &holds = ownerIt->second;
        auto pos = holds.end();
        if (mode) {
            const auto r = std::find(holds.rbegin(), holds.rend(), *mode);
            // r.base() points one past the hit: dropping Exclusive from {Shared, Exclusive,
            // Shared} erases the middle one.
            if (r != holds.rend()) pos = std::prev(r.base());
        } else if (!holds.empty()) {
            pos = std::prev(holds.end());
        }
        if (pos != holds.end()) holds.erase(pos);
        // No empty list may stay, because resourcesOf and holds() take an owner's mere presence as
        // a hold.
        if (holds.empty()) entry.holds.erase(ownerIt);
    }
    // The entry keeps its old processMode, even with no owner left, until setProcessMode confirms
    // the change.
    return neededMode(entry);
}

void LockRegistry::setProcessMode(const LockResource &resource, HeldMode mode)
{
    const auto it = m_entries.find(resource);
    if (it == m_entries.end()) return;
    it->second.processMode = mode;
    if (mode == HeldMode::None && it->second.holds.empty()) m_entries.erase(it);
}

std::vector<LockResource> LockRegistry::resourcesOf(LockOwnerId owner) const
{
    std::vector<LockResource> result;
    for (const auto &[resource, entry] : m_entries)
        if (entry.holds.count(owner)) result.push_back(resource);
    return result;
}

bool LockRegistry::holds(const LockResource &resource, LockOwnerId owner) const
{
    const auto it = m_entries.find(resource);
    return it != m_entries.end() && it->second.holds.count(owner);
}

std::vector<std::pair<LockResource, HeldMode>> LockRegistry::processHolds() const
{
    std::vector<std::pair<LockResource, HeldMode>> out;
    for (const auto &[resource, entry] : m_entries)
        if (entry.processMode != HeldMode::None) out.emplace_back(resource, entry.processMode);
    return out;
}

} // namespace kor
