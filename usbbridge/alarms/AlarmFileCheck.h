#pragma once

#include "shared/ZvkFileRules.h"
#include "shared/ZvkHeader.h"
#include "shared/ZvkModuleBlock.h"
#include "platform/files/File.h"

#include <cstdint>
#include <optional>
#include <string>

namespace bridge {

class LogWriter;

// A ".zvk" file that passed the check, still open, with what the check read from it.
struct CheckedAlarmFile {
    platform::File file;
    shared::ZVKHeader header{};
    shared::ZvkModuleBlock block{};
    std::int64_t length = 0;
    std::int64_t eventsOffset = 0;
    // 32-bit words of the events area, a partial record included.
    std::uint32_t dataWords = 0;
    // -1 when the events area is empty.
    std::int32_t firstKey = -1;
    std::int32_t lastKey = -1;

    std::uint16_t channels() const { return block.channelCount; }
    std::uint32_t recordBytes() const { return shared::minuteRecordBytes(channels()); }
};

// verifyFormatFile: the header's identity, the module block's values and the events area of a
// ".zvk" file, and, in repair mode, the declared events size brought in line with the file.
// Every offset read from the file is checked against its length before it is used.
class AlarmFileCheck {
public:
    explicit AlarmFileCheck(LogWriter& log);

    std::optional<CheckedAlarmFile> verifyFormatFile(const std::string& path, bool repair) const;

private:
    static bool readHeaderAndBlock(CheckedAlarmFile& checked);
    static bool acceptable(const shared::ZvkModuleBlock& block);
    static std::int32_t keyAt(const platform::File& file, std::int64_t offset);
    static void readKeys(CheckedAlarmFile& checked);
    void repairEventsSize(CheckedAlarmFile& checked) const;

    LogWriter& log_;
};

}  // namespace bridge
