#pragma once

#include <cstdint>
#include <vector>

namespace zvtest {

// The stand-in's recording into memory (standin/exports/SimControl.h), resolved from the same library
// as the D2XX loader's; and partition 0's counts as its header region holds them.
class SimRecording {
public:
    struct Counts {
        std::uint32_t written = 0;
        std::uint32_t length = 0;
        std::uint32_t wrap = 0;
    };

    SimRecording();
    ~SimRecording();
    SimRecording(const SimRecording&) = delete;
    SimRecording& operator=(const SimRecording&) = delete;

    bool loaded() const;
    bool setDelay(int node, int delayMs) const;
    bool join(int node, std::uint32_t frames) const;

    // A, B and W of a header region.
    static Counts countsOf(const std::vector<std::uint8_t>& region);
    // The region's start time: second, minute, hour, day, month and year of the century.
    static std::vector<int> startTimeOf(const std::vector<std::uint8_t>& region);

private:
    void* module_ = nullptr;
    int (*setDelay_)(int, int) = nullptr;
    int (*join_)(int, unsigned int) = nullptr;
};

}  // namespace zvtest
