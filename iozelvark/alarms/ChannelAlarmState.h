#pragma once

#include <cstdint>

namespace iozelvark {

// The live detection's state of one channel slot. The running extremes start at 0, so the
// maximum is never below 0 and the minimum never above 0.
struct ChannelAlarmState {
    std::int32_t counter = 0;
    std::int32_t runningMaximum = 0;
    std::int32_t runningMinimum = 0;
    std::int32_t savedMaximum = 0;
    std::int32_t savedMinimum = 0;
    bool pending = false;
    double pendingSample = 0.0;
};

}  // namespace iozelvark
