#pragma once
// One planned recording in the packed form the program hands to the bridge and stores in its
// ".schedule" files.

#include "shared/NameData.h"
#include "shared/SystemTime.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace shared {

#pragma pack(push, 1)
struct ScheduleEntry {
    static constexpr std::int32_t kUnregistered = -1;
    static constexpr std::size_t kSerialSize = 16;

    std::int32_t index;     // slot in the bridge's table, -1 before registration
    std::uint32_t timerId;  // given by the bridge with the slot, kept for the entry's life
    std::uint32_t flags;    // ScheduleFlags
    std::array<char, kSerialSize> serial;
    NameData names;
    SystemTime start;  // local time of the first start
    double duration;   // seconds of recording
    double repeat;     // seconds between starts, 0 = once
};
#pragma pack(pop)

static_assert(sizeof(ScheduleEntry) == 148);
static_assert(offsetof(ScheduleEntry, index) == 0);
static_assert(offsetof(ScheduleEntry, timerId) == 4);
static_assert(offsetof(ScheduleEntry, flags) == 8);
static_assert(offsetof(ScheduleEntry, serial) == 12);
static_assert(offsetof(ScheduleEntry, names) == 28);
static_assert(offsetof(ScheduleEntry, start) == 116);
static_assert(offsetof(ScheduleEntry, duration) == 132);
static_assert(offsetof(ScheduleEntry, repeat) == 140);

}  // namespace shared
