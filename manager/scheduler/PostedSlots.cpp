/*
 * Remembers recent removals in order and replays them on a posted slot number, dropping each one
 * when its marker arrives through the event queue.
 */
#include "manager/scheduler/PostedSlots.h"

namespace scheduler {

void PostedSlots::noteRemoval(int slot)
{
    removals_.push_back(slot);
    QMetaObject::invokeMethod(&receiver_, [this] { removals_.pop_front(); }, Qt::QueuedConnection);
}

std::optional<int> PostedSlots::current(int postedSlot) const
{
    int slot = postedSlot;
    // After removals of 1 and then 2, posted slot 4 becomes 3, then 2; posted slot 3 becomes 2 and
    // is then the removed entry.
    for (const int removed : removals_) {
        if (slot == removed)
            return std::nullopt;
        if (slot > removed)
            --slot;
    }
    return slot;
}

}  // namespace scheduler
