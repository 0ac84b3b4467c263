#pragma once
// The window messages the bridge posts to the program's notification window, with what their
// wParam and lParam carry.

#include <cstdint>

namespace shared {

inline constexpr std::uint32_t WEPM_STATUS = 0x801;            // slot x 65536 + 14, message number
inline constexpr std::uint32_t WEPM_LOG = 0x803;               // unwrapped ring start, length
inline constexpr std::uint32_t WEPM_MSG = 0x804;               // slot, 5
inline constexpr std::uint32_t WEPM_DEVICES = 0x805;           // count, openCount
inline constexpr std::uint32_t WEPM_OPEN = 0x806;              // slot, 0 opened / 1 failed / -1 bad slot
inline constexpr std::uint32_t WEPM_CLOSE = 0x807;             // slot or -1, 0 closed / 1 failed
inline constexpr std::uint32_t WEPM_TEST_PERIOD_DONE = 0x816;  // test index, test flag
inline constexpr std::uint32_t WEPM_TEST_PERIOD = 0x817;       // test index, test flag
inline constexpr std::uint32_t WEPM_DOWNLOAD = 0x81C;          // slot x 65536 + kind, byte count or error
inline constexpr std::uint32_t WEPM_SCHEDULE = 0x826;          // step code, schedule slot
// Known to the program's handler, though the bridge never posts them.
inline constexpr std::uint32_t WEPM_ALARM_PROGRESS = 0x80F;    // window index, alarm position or -1
inline constexpr std::uint32_t WEPM_SCHEDULE_ERROR = 0x827;    // unused, error number
inline constexpr std::uint32_t WEPM_CLOCK_SET = 0x828;         // 1, 0

}  // namespace shared
