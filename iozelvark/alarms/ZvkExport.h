#pragma once

#include "iozelvark/alarms/AlarmFileOpener.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <string>

namespace iozelvark {

// exportZVKFile: the text export of a ".zvk" file's minute records into "<name>.txt", one export
// at a time (the control's export lock).
class ZvkExport {
public:
    static constexpr std::int32_t kWritten = 0;
    static constexpr std::int32_t kNotValid = 1;
    static constexpr std::int32_t kEmptyName = 6;
    static constexpr std::int32_t kNoMinuteRecord = 35;

    // The result the host receives as infoError.
    std::int32_t exportZVKFile(const std::string& fileName);

    // The text before the alarm rows; every text field is printed from its own bytes, up to
    // its first NUL and never past its width.
    static std::string headerText(const OpenedAlarmFile& opened);
    static std::string columnLine(const shared::ZvkModuleBlock& block);
    // One row: every word in a field of 8; longer numbers stay whole, followed by a blank.
    static std::string row(std::span<const std::int32_t> record);

private:
    static bool writeAlarms(OpenedAlarmFile& opened, platform::File& text, std::int64_t at);

    std::mutex exportLock_;
};

}  // namespace iozelvark
