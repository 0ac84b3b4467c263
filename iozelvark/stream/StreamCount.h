#pragma once

#include <cstdint>

namespace iozelvark {

// The instrument's own count of the frames it sent, as the counter of each stream reply gives
// it, and what it says of the frames read since: the ground truth of the live stream's check.
// A reply's counter is the number of the next frame the instrument sends: with every frame
// read the instrument's, it equals the number of the next frame read. Firmware that keeps the
// frames made while held counts only frames sent; older firmware counts those made while held
// too, which it never sends.
class StreamCount {
public:
    struct Verdict {
        // The blocks in doubt are the instrument's.
        bool certified = false;
        // The blocks in doubt are dropped; `lost` of their frames were the instrument's and go
        // on as zero fill, `foreign` of the frames read were none of its.
        bool dropDoubt = false;
        std::int64_t lost = 0;
        std::int64_t foreign = 0;
        // Frames the instrument did not send that went on before anything could show them: as
        // many frames after them are dropped, so that every later frame keeps its time.
        std::int64_t handedForeign = 0;
        // Frames the instrument sent that were never read, in place as zero fill.
        std::int64_t missing = 0;
        // Frames the counter moves on by without a fill: made while held by older firmware, or
        // a counter too far off to trust (negative: back).
        std::int64_t passed = 0;

        bool operator==(const Verdict&) const = default;
    };

    // A stream begins, or is taken up again, at the counter's frame.
    void start(std::int64_t counter) { countedAt_ = counter; }
    // The counter of a reply; read: the number of the next frame read; doubtFrames: the frames
    // of the blocks in doubt, the newest read; backlog: firmware that sends the frames made
    // while held; reach: the most frames a counter can be off by and still be trusted.
    Verdict take(std::int32_t counter, std::int64_t read, std::int64_t doubtFrames, bool backlog, std::int64_t reach);
    // Where the instrument's count last put the stream.
    std::int64_t countedAt() const { return countedAt_; }

private:
    std::int64_t countedAt_ = 0;
};

}  // namespace iozelvark
