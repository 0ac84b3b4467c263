#pragma once

#include <cstddef>
#include <cstdint>

namespace shared {

// A date and time of day as eight 16-bit fields; day of week 0 is Sunday.
#pragma pack(push, 1)
struct SystemTime {
    std::uint16_t year;
    std::uint16_t month;
    std::uint16_t dayOfWeek;
    std::uint16_t day;
    std::uint16_t hour;
    std::uint16_t minute;
    std::uint16_t second;
    std::uint16_t milliseconds;

    friend constexpr bool operator==(const SystemTime&, const SystemTime&) = default;
};
#pragma pack(pop)

static_assert(sizeof(SystemTime) == 16);
static_assert(offsetof(SystemTime, dayOfWeek) == 4);
static_assert(offsetof(SystemTime, milliseconds) == 14);

}  // namespace shared
