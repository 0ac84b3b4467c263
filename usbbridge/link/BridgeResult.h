#pragma once
// Result codes of the exports; FTDI statuses 0..18 pass through unchanged where a D2XX call fails.

#include <cstdint>

namespace bridge::result {

inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kNoHandle = 1;
inline constexpr std::int32_t kBadSlot = 3;
inline constexpr std::int32_t kResendShort = 4;
inline constexpr std::int32_t kBadPartition = 6;
inline constexpr std::int32_t kNotInstrument = 17;
inline constexpr std::int32_t kNoLibrary = 30;
inline constexpr std::int32_t kShort = 31;
inline constexpr std::int32_t kBadReply = 35;
inline constexpr std::int32_t kUnmarkedHeader = 47;

}  // namespace bridge::result
