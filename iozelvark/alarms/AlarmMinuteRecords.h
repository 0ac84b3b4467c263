#pragma once

#include "shared/SystemTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace iozelvark {

// The minute records of an alarm file (".zvk"): after its events area's last record, the
// instrument's newer records are appended, and the header's EVENTS size and the module block's
// keys follow them.
class AlarmMinuteRecords {
public:
    // Time key, then one count per alarm channel.
    using Record = std::vector<std::uint32_t>;

    struct Appended {
        // The records as written, one per key, each cut or zero-filled to the file's channels.
        std::vector<Record> records;
        // The recording's start as the file's header gives it.
        shared::SystemTime start{};
    };

    // Records with the key of the file's last record replace it, newer ones are appended (of
    // several with one key, the last); older ones are left out. None when the file is missing
    // or not an alarm file, a write fails, or nothing is newer.
    static std::optional<Appended> appendAlarmRecords(const std::string& path, const std::vector<Record>& records);
};

}  // namespace iozelvark
