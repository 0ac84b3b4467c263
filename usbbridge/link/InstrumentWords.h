#pragma once

#include <cstddef>
#include <cstdint>

namespace bridge {

// Where the bridge finds what it reads in an instrument's status and info records (word indices).
inline constexpr std::size_t kChannelsWord = 1;
inline constexpr std::size_t kRateWord = 2;
inline constexpr std::size_t kAcquiringWord = 3;
inline constexpr std::size_t kRadioWord = 10;
inline constexpr std::size_t kActiveModulesWord = 12;
inline constexpr std::size_t kPartitionsWord = 15;
inline constexpr std::size_t kModelWord = 22;

// The most modules a radio link reports.
inline constexpr std::uint16_t kMaxModules = 64;

// The instrument models the bridge drives.
inline bool acceptedModel(std::int32_t model)
{
    return model == 192 || model == 194;
}

}  // namespace bridge
