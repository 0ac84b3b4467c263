#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace shared {

static_assert(std::endian::native == std::endian::little, "the alarm file is stored little-endian as laid out");

// The "SMODULES" section of a ".zvk" alarm file: keys of the minute records, the recording's
// rate and site number, and the modules with their alarm maxima and masks.
#pragma pack(push, 1)
struct ZvkModuleBlock {
    static constexpr std::size_t kModules = 64;
    static constexpr std::uint16_t kMaxChannels = 384;

    // Key of the last minute record; 0 while none was appended.
    std::uint32_t lastMinuteKey;
    std::uint32_t unitTime;
    std::uint32_t firstKey;
    std::uint32_t lastKey;
    std::uint32_t sampleRate;
    std::uint16_t siteNumber;
    std::uint16_t moduleCount;
    std::uint16_t channelCount;
    std::array<std::uint8_t, 114> zero;
    std::array<std::uint16_t, kModules> alarmMaxima;
    std::array<std::uint16_t, kModules> alarmMasks;
};
#pragma pack(pop)

static_assert(sizeof(ZvkModuleBlock) == 396);
static_assert(offsetof(ZvkModuleBlock, unitTime) == 4);
static_assert(offsetof(ZvkModuleBlock, firstKey) == 8);
static_assert(offsetof(ZvkModuleBlock, lastKey) == 12);
static_assert(offsetof(ZvkModuleBlock, sampleRate) == 16);
static_assert(offsetof(ZvkModuleBlock, siteNumber) == 20);
static_assert(offsetof(ZvkModuleBlock, moduleCount) == 22);
static_assert(offsetof(ZvkModuleBlock, channelCount) == 24);
static_assert(offsetof(ZvkModuleBlock, alarmMaxima) == 140);
static_assert(offsetof(ZvkModuleBlock, alarmMasks) == 268);

}  // namespace shared
