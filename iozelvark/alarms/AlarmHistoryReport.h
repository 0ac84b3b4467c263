#pragma once

#include "shared/SystemTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace iozelvark {

// The text a history pass leaves at the end of the recording's ".alm": the span of the minute
// records it appended, who the instrument is, a summary line, and the alarm channels of each
// module that had alarms.
class AlarmHistoryReport {
public:
    struct Channel {
        int slot = 0;
        // Two characters that name the channel.
        std::string name;
        std::uint32_t alarms = 0;
    };
    struct Module {
        int number = 0;
        std::vector<Channel> channels;
    };
    struct Inputs {
        shared::SystemTime start{};
        std::uint32_t firstKey = 0;
        std::uint32_t lastKey = 0;
        int stepMinutes = 1;
        std::string serial;
        std::string site;
        std::string alias;
        // A line of dashes after the heading, else an empty line.
        bool dashes = true;
        std::vector<Module> modules;
    };

    static std::string build(const Inputs& inputs);

private:
    static std::string timeText(const shared::SystemTime& start, std::uint32_t minutes);
    static std::string summary(const Inputs& inputs);
    static std::string moduleLines(const Module& module);
};

}  // namespace iozelvark
