#pragma once

#include <QObject>

#include <deque>
#include <optional>

namespace scheduler {

// The slots of steps the bridge posted before an entry was removed: the bridge and the table
// have moved the later entries down since, while those steps still wait in the event queue. A
// marker posted with each removal, behind them, tells them from the steps posted after it.
class PostedSlots {
public:
    PostedSlots() = default;
    PostedSlots(const PostedSlots&) = delete;
    PostedSlots& operator=(const PostedSlots&) = delete;

    void noteRemoval(int slot);
    // The entry's slot now for a step posted with that slot; nothing for a removed entry.
    std::optional<int> current(int postedSlot) const;

private:
    std::deque<int> removals_;
    // Receives the markers; gone with the table.
    QObject receiver_;
};

}  // namespace scheduler
