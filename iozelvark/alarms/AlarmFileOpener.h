#pragma once

#include "platform/files/File.h"
#include "shared/ZvkHeader.h"
#include "shared/ZvkModuleBlock.h"

#include <cstdint>
#include <optional>
#include <string>

namespace iozelvark {

// An alarm file that passed the validation, still open, with what was read from it.
struct OpenedAlarmFile {
    platform::File file;
    shared::ZVKHeader header{};
    shared::ZvkModuleBlock block{};
    std::int64_t eventsOffset = 0;
    // 32-bit words of the events area as found, a partial record included.
    std::uint32_t wordCount = 0;
    // -1 when the events area is empty.
    std::int32_t firstKey = -1;
    std::int32_t lastKey = -1;
    // Just after the last whole record (after a repair's pad, the padded one).
    std::int64_t position = 0;
};

// openAlarmFile: opens a ".zvk" file, validates its header and module block and, when writable,
// brings a declared events size that differs from the file in line with whole minute records.
// Every offset taken from the file is checked against its length before it is used.
class AlarmFileOpener {
public:
    // None when the file is missing or invalid.
    static std::optional<OpenedAlarmFile> openAlarmFile(const std::string& path, bool writable);

private:
    static bool readHeaderAndBlock(OpenedAlarmFile& opened, std::int64_t length);
    static std::int32_t keyAt(const platform::File& file, std::int64_t offset);
    static void readKeys(OpenedAlarmFile& opened, std::int64_t areaBytes);
    static std::int64_t repair(OpenedAlarmFile& opened, std::int64_t areaBytes);
};

}  // namespace iozelvark
