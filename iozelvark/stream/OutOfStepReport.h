#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace iozelvark {

class EventPoster;

// The live stream's out-of-step faults, named in the log at most every few seconds: one line
// for every fault since the last, and a line naming the line as noisy when there were several.
class OutOfStepReport {
public:
    explicit OutOfStepReport(EventPoster& poster) : poster_(poster) {}

    // A fault before frame `frame`: stray bytes dropped and frames lost for it.
    void add(std::int64_t frame, std::size_t strayBytes, std::int64_t lostFrames);
    // Names what came since the last line at once.
    void flush();

private:
    EventPoster& poster_;
    int faults_ = 0;
    std::int64_t frame_ = 0;
    std::size_t strayBytes_ = 0;
    std::int64_t lostFrames_ = 0;
    std::chrono::steady_clock::time_point nextReportAt_;
};

}  // namespace iozelvark
