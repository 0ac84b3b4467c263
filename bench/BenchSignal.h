#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace zvbench {

// The samples every benchmark feeds: per trace a sine plus seeded noise, in pixels around the
// trace's baseline, precomputed so that generating them costs nothing while measuring.
class BenchSignal {
public:
    static constexpr int kTraces = 12;
    static constexpr int kSlot = 64;

    BenchSignal();

    // The next `count` samples of one trace (count divides the signal's length).
    std::span<const float> next(size_t trace, int count);

private:
    static constexpr int kLength = 1 << 17;

    std::vector<std::vector<float>> samples_;
    std::vector<size_t> cursors_;
};

}  // namespace zvbench
