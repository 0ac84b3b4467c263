#pragma once

#include <optional>
#include <set>

namespace standin {

// The instrument's recording into its own memory (partition 0, the current site's), on the
// simulated clock.
struct MemoryRecordingState {
    static constexpr double kDefaultStartDelayMs = 300.0;

    double startDelayMs = kDefaultStartDelayMs;
    // When 10,2 takes effect.
    std::optional<double> startAt;
    // At that time acquisition ends instead (a fault).
    bool dropsAcquisition = false;
    bool recording = false;
    // The sites whose partitions hold a recording this instrument made, of what it sampled.
    std::set<int> keptSites;
};

}  // namespace standin
