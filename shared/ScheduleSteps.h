#pragma once
// The step codes WEPM_SCHEDULE carries in wParam; lParam is the entry's slot unless noted.

#include <cstdint>

namespace shared {

inline constexpr std::uint32_t WEPM_SCHEDULE_FULL = 1;  // lParam 64
inline constexpr std::uint32_t WEPM_SCHEDULE_SUSPENDED = 2;
inline constexpr std::uint32_t WEPM_SCHEDULE_READY = 3;
inline constexpr std::uint32_t WEPM_SCHEDULE_END = 4;
inline constexpr std::uint32_t WEPM_SCHEDULE_EXPIRED = 5;  // lParam -1 for a dropped new entry
inline constexpr std::uint32_t WEPM_SCHEDULE_OPEN = 6;
inline constexpr std::uint32_t WEPM_SCHEDULE_CLOSE = 7;
inline constexpr std::uint32_t WEPM_SCHEDULE_START_ACQUIRE = 8;
inline constexpr std::uint32_t WEPM_SCHEDULE_STOP_ACQUIRE = 9;
inline constexpr std::uint32_t WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE = 10;
inline constexpr std::uint32_t WEPM_SCHEDULE_SAVING_ON_ZELVARK = 11;
inline constexpr std::uint32_t WEPM_SCHEDULE_SAVING_ON_FILE = 12;
inline constexpr std::uint32_t WEPM_SCHEDULE_EXPORT_TRACE = 13;
inline constexpr std::uint32_t WEPM_SCHEDULE_EXPORT_ALARM = 14;
inline constexpr std::uint32_t WEPM_SCHEDULE_IMPORT_TRACE = 15;
inline constexpr std::uint32_t WEPM_SCHEDULE_IMPORT_ALARM = 16;  // never posted
inline constexpr std::uint32_t WEPM_SCHEDULE_DELETE = 17;
inline constexpr std::uint32_t WEPM_SCHEDULE_DURATION_TIME = 18;
inline constexpr std::uint32_t WEPM_SCHEDULE_SET_CLOCK = 20;

}  // namespace shared
