// A ".schedule" file as the program loads it at start-up: the 148-byte packed entry read into a
// zero-filled record, kept when it is started by time, and registered with the bridge's
// scheduler as a new entry; then registered again in its slot, as when it is marked done, and
// removed. The input is the whole file; the scheduler's clock stands still, so every input
// takes the same road each time.

#include "platform/time/ManualClock.h"
#include "shared/ScheduleEntry.h"
#include "shared/ScheduleFlags.h"
#include "tests/fuzz/support/FuzzApplication.h"
#include "usbbridge/bridge/Bridge.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// 5 March 2014, 09:07:03 UTC.
constexpr std::chrono::seconds kNow{1394010423};

bridge::Bridge& library()
{
    zvfuzz::FuzzApplication::instance();
    static const platform::ManualClock clock{std::chrono::system_clock::time_point(kNow)};
    static bridge::Bridge bridge;
    static const bool ready = [] {
        bridge.setClock(clock);
        return true;
    }();
    static_cast<void>(ready);
    return bridge;
}

shared::ScheduleEntry entryOf(const std::uint8_t* data, std::size_t size)
{
    shared::ScheduleEntry entry{};
    std::memcpy(&entry, data, std::min(size, sizeof entry));
    return entry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    shared::ScheduleEntry entry = entryOf(data, size);
    if (!(entry.flags & shared::ScheduleFlags::kByTime))
        return 0;
    bridge::Bridge& bridge = library();
    entry.index = shared::ScheduleEntry::kUnregistered;
    if (bridge.setSchedule(entry) == 1 && entry.index >= 0) {
        bridge.getStatusSchedule(entry.index);
        entry.flags |= shared::ScheduleFlags::kSuspended;
        bridge.setSchedule(entry);
        bridge.deleteSchedule(entry);
    }
    zvfuzz::FuzzApplication::deliverPosted();
    return 0;
}
