#pragma once

#include <cstddef>
#include <cstdint>

namespace iozelvark {

// Whether the blocks read from the live stream still start where the instrument's blocks do.
// The instrument sends whole blocks, so after a block is read the queue holds whole blocks;
// bytes no instrument sent (or bytes that went missing) leave a rest that stays the same while
// whole blocks keep arriving. A rest that changes as bytes arrive is a block still on its way.
//
// A rest the reads confirm is only suspect: a reader keeping pace with blocks sent back to back
// (the catch-up after a gap or a hold) finds the same part of the next block waiting after
// every read. It is out of step once it is still there after the line has settled.
//
// Positions are bytes counted from the start of the first block read since the last one found
// in step: the queue then held `clean` bytes that came before the fault, and the fault lies
// before the end of the queue when its rest was first seen.
class StreamAlignment {
public:
    enum class Verdict { InStep, Doubtful, Suspect, OutOfStep };

    // How the bytes read since the last block in step divide once the stream is out of step.
    struct Split {
        std::size_t clean = 0;    // whole blocks from before the fault
        std::size_t faultEnd = 0; // from clean to here: the stray bytes and the blocks they broke
        std::size_t toRead = 0;   // still to read so that the next read starts a block again
        std::size_t stray = 0;    // bytes in the fault that no block holds
    };

    // queuedInStep: the whole blocks queued now start where the instrument's do; after a fault
    // they are judged like the blocks read.
    void reset(std::size_t blockBytes, std::size_t queued = 0, bool queuedInStep = true);
    // After a block was read, with what the queue then holds.
    Verdict judge(std::size_t queued);
    // After a Suspect verdict, with what the queue holds once the line has settled: the rest
    // still there is out of step, a rest gone was a block on its way.
    Verdict recheck(std::size_t queued);
    // At a block boundary the instrument has reached and gone quiet at: no more bytes come, so
    // a rest there is out of step at once.
    Verdict judgeQuiet(std::size_t queued);
    Split split() const;

private:
    // Whole blocks that arrive with the same rest confirm it.
    static constexpr int kConfirmations = 2;

    Verdict observe(std::size_t queued);

    std::size_t blockBytes_ = 1;
    std::size_t read_ = 0;
    std::size_t clean_ = 0;
    std::size_t lastQueued_ = 0;
    std::size_t rest_ = 0;
    std::size_t faultEnd_ = 0;
    int confirmations_ = 0;
};

}  // namespace iozelvark
