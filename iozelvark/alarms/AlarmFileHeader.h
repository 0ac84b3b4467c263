#pragma once

#include "shared/NameData.h"
#include "shared/SystemTime.h"
#include "shared/ThresholdEntry.h"
#include "shared/ZvkHeader.h"
#include "shared/ZvkModuleBlock.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace iozelvark {

// What a new alarm file records about the instrument, the recording and its thresholds.
struct AlarmFileCreation {
    static constexpr std::size_t kSlotsPerModule = 16;

    std::string path;
    // Its name field (alarmFileName); cut to 256 bytes.
    std::string name;
    std::array<std::uint8_t, 4> programVersion{};
    shared::SystemTime creationTime{};
    shared::SystemTime startTime{};
    // In reading order.
    std::array<char, shared::ZVKHeader::kSerialSize> serial{};
    std::string versionText;
    shared::NameData site{};
    std::uint32_t sampleRate = 0;
    std::uint16_t siteNumber = 0;
    std::uint16_t moduleCount = 0;
    std::uint16_t channelCount = 0;
    // The linked module's rows; entries past moduleCount are written as 0.
    std::array<std::uint16_t, shared::ZvkModuleBlock::kModules> maxima{};
    std::array<std::uint16_t, shared::ZvkModuleBlock::kModules> masks{};
    // 16 entries per module from the linked one on; modules it does not cover are written as zeros.
    std::vector<shared::ThresholdEntry> thresholds;
};

// writeAlarmFileHeader: a new ".zvk" file with its header, module block, thresholds and the
// NO_SYNC zeros, and an empty events area.
class AlarmFileHeader {
public:
    static constexpr std::int32_t kWritten = 0;
    static constexpr std::int32_t kNotCreated = 35;
    static constexpr std::int32_t kWriteFailed = 42;
    static constexpr std::uint32_t kNoSyncBytes = 8192;

    static shared::ZVKHeader header(const AlarmFileCreation& creation);
    static shared::ZvkModuleBlock moduleBlock(const AlarmFileCreation& creation);
    // The whole file as it is written.
    static std::vector<std::uint8_t> fileBytes(const AlarmFileCreation& creation);

    static std::int32_t writeAlarmFileHeader(const AlarmFileCreation& creation);

private:
    static void fillSections(shared::ZVKHeader& header, std::uint16_t modules);
    static std::vector<std::uint8_t> thresholdBytes(const AlarmFileCreation& creation);
};

}  // namespace iozelvark
