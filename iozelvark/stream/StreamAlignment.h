#pragma once

#include <algorithm>
#include <cstddef>

namespace iozelvark {

// Whether the blocks read from the live stream still start where the instrument's blocks do.
// The instrument sends whole blocks, each as one burst of bytes, so at a moment when the line
// is quiet everything that came since the stream was last in step makes whole blocks. A rest
// seen there is bytes no instrument sent (or bytes that went missing), somewhere in what came
// since. A rest, or its absence, seen while bytes still come proves nothing: the stray bytes
// and a block on its way can add up to whole blocks.
//
// Blocks read since the last quiet moment in step are in doubt until the next one judges them;
// the whole blocks queued at a quiet moment in step need no judgement of their own.
class StreamAlignment {
public:
    enum class Verdict { InStep, OutOfStep };

    // What came since the stream was last in step, once it is found out of step.
    struct Split {
        std::size_t confirmed = 0; // queued blocks still in step, read and handed on first
        std::size_t dropped = 0;   // then queued bytes to read and drop
        std::size_t lostBlocks = 0;
        std::size_t stray = 0;     // bytes that no block holds
    };

    // queued: bytes queued now, whose whole blocks start where the instrument's do.
    void reset(std::size_t blockBytes, std::size_t queued = 0);
    // A block was read: true when it was among the blocks known in step, false when it is in doubt.
    bool takeBlock();
    // A block in doubt handed on as lost, unjudged.
    void forgetDoubtful() { doubtful_ = 0; }
    // Whole blocks read or queued since the stream was last in step, at a quiet moment, and
    // the queued ones known in step before them.
    std::size_t blocksSinceInStep(std::size_t queued) const;
    std::size_t blocksInStep(std::size_t queued) const { return std::min(confirmed_, queued) / blockBytes_; }
    // At a quiet moment, with what the queue holds then, and how many of the blocks since the
    // stream was last in step are known to be no instrument's.
    Verdict judgeQuiet(std::size_t queued, std::size_t foreignBlocks = 0);
    // After an InStep verdict: the newest `read` blocks read, and the queued blocks past the
    // first `inStep` (those known in step before included), stay in doubt until the next quiet
    // moment.
    void holdBack(std::size_t read, std::size_t inStep);
    // After an OutOfStep verdict: the stream is in step again after the bytes split names.
    Split split() const { return split_; }

private:
    std::size_t blockBytes_ = 1;
    std::size_t confirmed_ = 0;
    std::size_t doubtful_ = 0;
    Split split_;
};

}  // namespace iozelvark
