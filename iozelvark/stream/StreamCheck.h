#pragma once

#include "iozelvark/stream/BlockGeometry.h"
#include "iozelvark/stream/StreamAlignment.h"
#include "iozelvark/stream/StreamCadence.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace iozelvark {

// The live stream's look at its line. At a quiet moment the bytes queued and the bus's time
// give one verdict on the blocks read since the stream was last in step: their place among the
// bytes (a rest that makes no whole block is bytes no instrument sent) and their pace (whole
// blocks sooner than the instrument can have sent them are none of its). A look in step that
// would have seen one block too many certifies every block before it; one that could not leaves
// them to the instrument's count.
class StreamCheck {
public:
    struct Verdict {
        bool inStep = false;
        // In step: every block read before those still held is the instrument's.
        bool certifies = false;
        // Out of step: what came since the stream was last in step, the blocks of it read, and
        // how many whole blocks among them and the blocks in doubt before it the instrument
        // cannot have sent.
        StreamAlignment::Split split;
        std::size_t held = 0;
        std::int64_t since = 0;
        std::int64_t foreignBlocks = 0;
        // Out of step where the look could not tell whether one more block was on its way: one
        // more of the blocks may be none of the instrument's than foreignBlocks says.
        bool blind = false;
    };

    void reset(const BlockGeometry& geometry, std::int32_t rate);
    // The pace is judged from the frame in the making when the stream began, which the instrument
    // took from atMs to takenByMs.
    void startPace(std::int64_t counter, double atMs, double takenByMs) { cadence_.start(counter, rate_, atMs, takenByMs); }
    void stopPace() { cadence_.stop(); }
    bool pacing() const { return cadence_.running(); }
    // How many frames the block that ends before endFrame came too soon.
    double framesEarly(std::int64_t endFrame, double nowMs) const { return cadence_.framesEarly(endFrame, nowMs); }
    // The bus time by which the instrument has surely ended the block that ends before endFrame.
    std::optional<double> endedBy(std::int64_t endFrame) const;
    // The bus time from which a look can tell the block that ends before endFrame, read by
    // nowMs, from a stray block standing in for it. lineClean: the last look found the line
    // quiet, in step and empty.
    double lookFrom(std::int64_t endFrame, double nowMs, bool lineClean = false) const;
    // The bus time from which a stop or hold, which ends the instrument's block in progress
    // early, leaves a look at its boundary able to count the blocks the instrument sent; none
    // where the instrument's clock is known too loosely. framesRead: the frame number of the
    // next block read.
    std::optional<double> commandFrom(std::int64_t framesRead, double nowMs) const;
    // Whether a command taken at atMs leaves a look at its boundary able to count them.
    bool commandCountable(std::int64_t framesRead, double atMs) const;

    // A block read: true when the last look found it in step; else it is held in doubt of its
    // place until the next look.
    bool takeBlock();
    // The block last taken is the instrument's, by the last look.
    bool tookCertified() const { return tookCertified_; }
    // The newest blocks read, held in doubt of their place.
    std::size_t held() const { return held_; }
    // Blocks found in step by the last look are certified as they are read.
    bool certifies() const { return certifies_; }
    // framesRead: the frame number of the next block read; blockEndedEarly: at a hold or a stop,
    // whose block in progress the instrument ended early.
    Verdict look(std::int64_t framesRead, std::size_t queuedBytes, StreamCadence::SeenAt seen, bool blockEndedEarly);
    // The blocks held were given up without a look.
    void forgetHeld();
    // The bytes queued from now on start where the instrument's blocks do.
    void restart();

private:
    double tolerance(bool blockEndedEarly) const;

    BlockGeometry geometry_;
    std::int32_t rate_ = 0;
    StreamAlignment alignment_;
    StreamCadence cadence_;
    std::size_t held_ = 0;
    bool certifies_ = false;
    // Blocks queued at the last look that it certified, though it could not certify those after.
    std::size_t certifiedQueued_ = 0;
    bool tookCertified_ = false;
};

}  // namespace iozelvark
