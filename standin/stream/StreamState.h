#pragma once

#include "standin/stream/StrayBytes.h"

#include <cstdint>
#include <optional>

namespace standin {

// The instrument's acquisition and sample stream, on the simulated clock.
struct StreamState {
    static constexpr double kDefaultConfirmDelayMs = 200.0;

    bool paced = true;
    double confirmDelayMs = kDefaultConfirmDelayMs;
    // When 10,1 takes effect.
    std::optional<double> confirmAt;

    bool acquiring = false;
    double acquisitionStartMs = 0.0;
    bool streaming = false;
    bool held = false;
    std::uint32_t nextFrame = 0;
    std::uint32_t blocksSent = 0;
    // The next resume's counter jumps ahead by this many frames, dropped while held, or back
    // (negative), sending frames again.
    std::int32_t resumeSkipFrames = 0;
    StrayBytes stray;
};

}  // namespace standin
