#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace shared {

static_assert(std::endian::native == std::endian::little, "alarm records are stored little-endian as laid out");

// One detected alarm as the live detection hands it over and appends it to the ".zvk" file.
#pragma pack(push, 1)
struct AlarmEvent {
    std::int32_t index;
    std::int16_t module;
    std::int16_t channel;
    double start;
    double length;
    double total;
    double peak;
};
#pragma pack(pop)

static_assert(sizeof(AlarmEvent) == 40);
static_assert(offsetof(AlarmEvent, module) == 4);
static_assert(offsetof(AlarmEvent, channel) == 6);
static_assert(offsetof(AlarmEvent, start) == 8);
static_assert(offsetof(AlarmEvent, length) == 16);
static_assert(offsetof(AlarmEvent, total) == 24);
static_assert(offsetof(AlarmEvent, peak) == 32);

}  // namespace shared
