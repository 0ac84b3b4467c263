#pragma once

#include "tests/engine/recording/TraceContent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zvtest {

// Every frame of a trace file judged against the stand-in's stream, whose frames tell their own
// number: the instrument's frame of that time, the zero fill of a frame the stream lost, or a
// frame the instrument did not send there (bytes it never sent, or its own frame out of place).
// Frames are numbered as the stream counts them: the file's first is its lost samples.
class FileFrames {
public:
    FileFrames(const TraceContent& trace, int channels);

    std::int64_t first() const { return first_; }
    std::int64_t end() const { return first_ + static_cast<std::int64_t>(kinds_.size()); }
    std::int64_t frames() const { return static_cast<std::int64_t>(kinds_.size()); }
    std::int64_t kept() const { return kept_; }
    std::int64_t filled() const { return filled_; }
    std::int64_t foreign() const { return frames() - kept_ - filled_; }
    // Frames the instrument did not send among frames from..last of the stream.
    std::int64_t foreignIn(std::int64_t from, std::int64_t last) const;
    // The instrument's own frames as a share of the file, 0 for an empty one.
    double keptShare() const;
    // The first frame the instrument did not send, for a failed expectation; empty when none.
    std::string firstForeign() const;

private:
    enum class Kind { Kept, Filled, Foreign };

    std::int64_t first_ = 0;
    std::vector<Kind> kinds_;
    std::int64_t kept_ = 0;
    std::int64_t filled_ = 0;
};

}  // namespace zvtest
