#pragma once
// Bits of ScheduleEntry::flags.

#include <cstdint>

namespace shared::ScheduleFlags {

inline constexpr std::uint32_t kSuspended = 0x1;  // suspended or done
inline constexpr std::uint32_t kByTime = 0x2;     // started by time: the scheduler acts only on these
inline constexpr std::uint32_t kKeep = 0x4;       // kept when finished
inline constexpr std::uint32_t kCloseAtEnd = 0x10;
inline constexpr std::uint32_t kRecordOnInstrument = 0x100;
inline constexpr std::uint32_t kRecordOnFile = 0x200;
inline constexpr std::uint32_t kExportTraces = 0x1000;
inline constexpr std::uint32_t kExportAlarms = 0x2000;
inline constexpr std::uint32_t kImportTraces = 0x4000;
inline constexpr std::uint32_t kImportAlarms = 0x8000;  // only shown
inline constexpr std::uint32_t kCloseWhileRecording = 0x10000;  // reopened afterwards
inline constexpr std::uint32_t kSetClock = 0x20000;

}  // namespace shared::ScheduleFlags
