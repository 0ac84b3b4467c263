#pragma once

#include <cstdint>

namespace shell {

// The system's date and time record: eight 16-bit fields in this order.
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
};
#pragma pack(pop)

static_assert(sizeof(SystemTime) == 16);

}  // namespace shell
