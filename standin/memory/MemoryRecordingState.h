#pragma once

#include <optional>

namespace standin {

// The instrument's recording into its own memory (partition 0), on the simulated clock.
struct MemoryRecordingState {
    static constexpr double kDefaultStartDelayMs = 300.0;

    double startDelayMs = kDefaultStartDelayMs;
    // When 10,2 takes effect.
    std::optional<double> startAt;
    // At that time acquisition ends instead (a fault).
    bool dropsAcquisition = false;
    bool recording = false;
};

}  // namespace standin
