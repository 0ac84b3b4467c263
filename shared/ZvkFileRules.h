#pragma once
// What the readers of a ".zvk" alarm file agree on: where the events area may start, which module
// blocks they accept and how the events area divides into minute records.

#include "shared/ZvkHeader.h"
#include "shared/ZvkModuleBlock.h"

#include <cstdint>

namespace shared {

inline constexpr std::uint16_t kZvkMaxModules = 64;

// A block with a sampling rate, a site number, 1..64 modules and 1..384 alarm channels.
constexpr bool acceptableModuleBlock(const ZvkModuleBlock& block)
{
    return block.sampleRate != 0 && block.siteNumber != 0 && block.moduleCount >= 1
        && block.moduleCount <= kZvkMaxModules && block.channelCount >= 1
        && block.channelCount <= ZvkModuleBlock::kMaxChannels;
}

// The events area starts at or after the end of both the header and the module block, so that
// none of their bytes is ever read as a record.
constexpr bool eventsAfterHeaderAndBlock(const ZVKHeader& header)
{
    const std::int64_t events = header.sections[ZVKHeader::kEvents].offset;
    const std::int64_t blockEnd =
        std::int64_t{header.sections[ZVKHeader::kModules].offset} + std::int64_t{sizeof(ZvkModuleBlock)};
    return events >= std::int64_t{sizeof(ZVKHeader)} && events >= blockEnd;
}

// A minute record: its time key, then one count per alarm channel.
constexpr std::uint32_t minuteRecordBytes(std::uint16_t channels)
{
    return 4u * channels + 4u;
}

// The zero bytes that complete the record in progress at the end of an events area.
constexpr std::int64_t padToWholeRecords(std::int64_t areaBytes, std::uint32_t recordBytes)
{
    const std::int64_t rest = areaBytes % recordBytes;
    return rest == 0 ? 0 : recordBytes - rest;
}

// Where the last record that starts in a non-empty area begins: the record in progress when
// the area does not hold whole records.
constexpr std::int64_t lastRecordStart(std::int64_t areaBytes, std::uint32_t recordBytes)
{
    return (areaBytes - 1) / recordBytes * recordBytes;
}

static_assert(minuteRecordBytes(6) == 28);
static_assert(padToWholeRecords(66, 28) == 18);
static_assert(padToWholeRecords(56, 28) == 0);
static_assert(lastRecordStart(66, 28) == 56);
static_assert(lastRecordStart(56, 28) == 28);

}  // namespace shared
