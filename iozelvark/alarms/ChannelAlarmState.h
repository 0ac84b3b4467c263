#pragma once

#include <cstdint>

namespace iozelvark {

// The live detection's state of one channel slot. The extremes start at 0, so a maximum is
// never below 0 and a minimum never above 0.
struct ChannelAlarmState {
    std::int32_t counter = 0;
    // Of the samples counted since the counter last stood at 0: the run under way toward the
    // slot's next alarm.
    std::int32_t runningMaximum = 0;
    std::int32_t runningMinimum = 0;
    // Of the pending alarm: every run that reached its count since the last hand-over, with
    // what those runs brought after reaching it.
    std::int32_t savedMaximum = 0;
    std::int32_t savedMinimum = 0;
    bool pending = false;
    double pendingSample = 0.0;
    // The run of exceeding samples going on has reached its count: it is one alarm, however
    // long it lasts and whatever whole second it crosses.
    bool inExcursion = false;
    // That alarm has been handed over: the rest of the run raises nothing.
    bool excursionHandedOver = false;
    // The pending alarm was kept back at a whole second because its run went on; the next
    // whole second hands it over whatever the run does.
    bool heldOver = false;
};

}  // namespace iozelvark
