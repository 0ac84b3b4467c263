#pragma once

#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace iozelvark {

class EventPoster;

// The live stream's losses, named in the log at most every few seconds: one line for every
// fault since the last (stray bytes dropped and the instrument's frames lost with them), a line
// naming the line as noisy when there were several, and the frames handed on that the
// instrument's count later showed to hold more frames than it sent, by frame number and time,
// and the frames a stream ended with still in doubt. Every line about a recording's losses
// begins "Stream ".
class OutOfStepReport {
public:
    explicit OutOfStepReport(EventPoster& poster) : poster_(poster) {}

    // The rate that dates frames; set for every stream.
    void setRate(std::int32_t rate) { rate_ = rate; }
    // A fault before frame `frame`: stray bytes dropped and frames lost for it.
    void add(std::int64_t frame, std::size_t strayBytes, std::int64_t lostFrames);
    // Frames handed on from `from` up to `to` held `frames` frames more than the instrument sent:
    // frames it did not send, or zero fill for frames it never made.
    void notSent(std::int64_t from, std::int64_t to, std::int64_t frames);
    // The stream ended with `frames` frames from `from` up to `to` in doubt: nothing came after
    // them to tell them from bytes the instrument did not send, and they stay out of the file.
    void leftOut(std::int64_t from, std::int64_t to, std::int64_t frames);
    // Names what came since the last line at once.
    void flush();

private:
    struct Range {
        std::int64_t from = 0;
        std::int64_t to = 0;
        std::int64_t frames = 0;
        bool any() const { return to > from; }
        void widen(std::int64_t first, std::int64_t end);
    };

    void addTo(Range& range, std::int64_t from, std::int64_t to, std::int64_t frames);
    void noted();
    QString framesAndTimes(const Range& range) const;

    EventPoster& poster_;
    std::int32_t rate_ = 0;
    int faults_ = 0;
    std::int64_t frame_ = 0;
    std::size_t strayBytes_ = 0;
    std::int64_t lostFrames_ = 0;
    Range notSent_;
    Range leftOut_;
    std::chrono::steady_clock::time_point nextReportAt_;
};

}  // namespace iozelvark
