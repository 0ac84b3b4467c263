#include "iozelvark/stream/StreamCheck.h"

#include <algorithm>

namespace iozelvark {

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
// Blocks that come up to this part of a block sooner than the stream has come by itself are
// still taken as on time.
constexpr double kPaceTolerance = 0.25;
// At a hold or a stop the look is the command's: the instrument takes it this soon after the
// write, and its clock has been learnt from the blocks that went on.
constexpr double kCommandTakenMs = 1.0;
// A look waits at most this many frames for the instrument to have surely ended the newest
// block, and never more than this part of a block.
constexpr double kLookWaitFrames = 2.0;
constexpr double kLookWaitBlocks = 0.5;

}  // namespace

void StreamCheck::reset(const BlockGeometry& geometry, std::int32_t rate)
{
    geometry_ = geometry;
    rate_ = rate;
    cadence_.stop();
    restart();
}

void StreamCheck::restart()
{
    alignment_.reset(static_cast<std::size_t>(geometry_.bytesPerBlock()));
    held_ = 0;
    certifies_ = false;
}

// A block comes as the instrument ends it, but where the instrument stood within its frame in
// the making when the stream began is not known: a look right after the block cannot be sure it
// was ended, and would certify nothing. Waiting out that frame costs the reader no block, as the
// next comes a whole block later; a block that came sooner than that wait is looked at at once.
double StreamCheck::lookFrom(std::int64_t endFrame, double nowMs) const
{
    if (!cadence_.running() || rate_ <= 0)
        return nowMs;
    const double frameMs = kMillisecondsPerSecond / rate_;
    const double longest = std::min(kLookWaitFrames * frameMs, kLookWaitBlocks * geometry_.samplesPerSlot * frameMs);
    const double endedBy = cadence_.endedBy(endFrame);
    return endedBy - nowMs <= longest ? std::max(endedBy, nowMs) : nowMs;
}

bool StreamCheck::takeBlock()
{
    if (alignment_.takeBlock())
        return true;
    ++held_;
    return false;
}

void StreamCheck::forgetHeld()
{
    alignment_.forgetDoubtful();
    held_ = 0;
}

// Whole blocks the instrument cannot have sent by the look hold bytes it never sent, which the
// count of bytes cannot see; which of the blocks they are is not known.
StreamCheck::Verdict StreamCheck::look(std::int64_t framesRead, std::size_t queuedBytes, StreamCadence::SeenAt seen,
                                       bool blockEndedEarly)
{
    const std::int64_t spb = geometry_.samplesPerSlot;
    const std::size_t queuedInStep = alignment_.blocksInStep(queuedBytes);
    Verdict verdict;
    verdict.held = held_;
    verdict.since = static_cast<std::int64_t>(alignment_.blocksSinceInStep(queuedBytes));
    const std::int64_t first = framesRead - static_cast<std::int64_t>(held_) * spb + static_cast<std::int64_t>(queuedInStep) * spb;
    const double tolerance = blockEndedEarly ? rate_ * kCommandTakenMs / kMillisecondsPerSecond : static_cast<double>(spb) * kPaceTolerance;
    const StreamCadence::Pace pace = cadence_.judge(first, verdict.since, spb, seen, std::max(1.0, tolerance), blockEndedEarly);
    if (alignment_.judgeQuiet(queuedBytes, static_cast<std::size_t>(pace.tooMany)) == StreamAlignment::Verdict::InStep) {
        // Blocks the instrument had surely ended by a look after every one of them came are
        // all its own: a stray one among them would have made one too many.
        const bool allEnded = !pace.blind && pace.ended >= verdict.since;
        const auto safe = static_cast<std::size_t>(allEnded ? verdict.since : pace.safe);
        const std::size_t released = std::min(safe, held_);
        held_ -= released;
        alignment_.holdBack(held_, queuedInStep + safe - released);
        cadence_.accept(pace, static_cast<std::int64_t>(safe));
        certifies_ = !pace.blind;
        verdict.inStep = true;
        verdict.certifies = certifies_;
        return verdict;
    }
    cadence_.forgetJudged();
    verdict.split = alignment_.split();
    verdict.foreignBlocks = pace.tooMany;
    return verdict;
}

}  // namespace iozelvark
