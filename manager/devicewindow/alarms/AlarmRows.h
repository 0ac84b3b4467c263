#pragma once

#include <array>

namespace devicewindow {

// The rows of the alarm time line in twips: the top of every module row and the offset of
// every channel line inside a module row.
struct AlarmRows {
    static constexpr int kModules = 64;
    static constexpr int kChannelRows = 16;
    // The alarm channels an engine reports: 0..5.
    static constexpr int kAlarmChannels = 6;

    std::array<float, kModules> moduleRowTop{};
    float moduleRowHeight = 0;
    std::array<float, kChannelRows> channelRowOffset{};

    static bool isModule(int module) { return module >= 0 && module < kModules; }
    static bool isAlarmChannel(int channel) { return channel >= 0 && channel < kAlarmChannels; }
};

}  // namespace devicewindow
