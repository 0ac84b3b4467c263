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
// The moments a command may go out at are tried this often a frame, and at most this often a block.
constexpr double kCommandTriesPerFrame = 8.0;
constexpr double kCommandTriesPerBlock = 256.0;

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
    certifiedQueued_ = 0;
    tookCertified_ = false;
}

std::optional<double> StreamCheck::endedBy(std::int64_t endFrame) const
{
    if (!cadence_.running())
        return std::nullopt;
    return cadence_.endedBy(endFrame);
}

// A block comes as the instrument ends it, but where the instrument stood within its frame in
// the making when the stream began is not known: a look right after the block cannot be sure it
// was ended, and would certify nothing. Waiting out that frame costs the reader no block, as the
// next comes a whole block later; a block that came sooner than that wait is looked at at once.
// On a clean line the wait may be longer: the trust in the instrument's clock wears between the
// blocks that teach it, and a look at once would be blind.
double StreamCheck::lookFrom(std::int64_t endFrame, double nowMs, bool lineClean) const
{
    if (!cadence_.running() || rate_ <= 0)
        return nowMs;
    const double frameMs = kMillisecondsPerSecond / rate_;
    const double halfBlock = kLookWaitBlocks * geometry_.samplesPerSlot * frameMs;
    const double longest = lineClean ? halfBlock : std::min(kLookWaitFrames * frameMs, halfBlock);
    const double endedBy = cadence_.endedBy(endFrame);
    return endedBy - nowMs <= longest ? std::max(endedBy, nowMs) : nowMs;
}

// The look at a command's boundary is blind where the frame then in the making may have been the
// first of a block or the last of the one before: whether the instrument sent that block is then
// not known, and a stray block among those that came would not show. The command goes out in the
// middle of the next stretch within a block where that cannot be, so that a command taken a
// little sooner or later still is.
std::optional<double> StreamCheck::commandFrom(std::int64_t framesRead, double nowMs) const
{
    if (!cadence_.running() || rate_ <= 0)
        return std::nullopt;
    const double frameMs = kMillisecondsPerSecond / rate_;
    const double blockMs = geometry_.samplesPerSlot * frameMs;
    const double step = std::max(frameMs / kCommandTriesPerFrame, blockMs / kCommandTriesPerBlock);
    // A stretch already under way may end at once: the first whole one is taken.
    bool blindSeen = false;
    std::optional<double> countableFrom;
    for (double at = nowMs; at <= nowMs + 2 * blockMs; at += step) {
        const bool countable = commandCountable(framesRead, at);
        if (!countable && countableFrom)
            return (*countableFrom + at - step) / 2;
        if (!countable)
            blindSeen = true;
        else if (blindSeen && !countableFrom)
            countableFrom = at;
    }
    return std::nullopt;
}

bool StreamCheck::commandCountable(std::int64_t framesRead, double atMs) const
{
    return !cadence_.judge(framesRead, 1, geometry_.samplesPerSlot, {atMs, atMs}, tolerance(true), true).blind;
}

double StreamCheck::tolerance(bool blockEndedEarly) const
{
    const double frames = blockEndedEarly ? rate_ * kCommandTakenMs / kMillisecondsPerSecond
                                          : static_cast<double>(geometry_.samplesPerSlot) * kPaceTolerance;
    return std::max(1.0, frames);
}

bool StreamCheck::takeBlock()
{
    const bool inStep = alignment_.takeBlock();
    tookCertified_ = inStep && (certifies_ || certifiedQueued_ > 0);
    if (inStep)
        certifiedQueued_ -= std::min<std::size_t>(certifiedQueued_, 1);
    else
        ++held_;
    return inStep;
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
    const StreamCadence::Pace pace = cadence_.judge(first, verdict.since, spb, seen, tolerance(blockEndedEarly), blockEndedEarly);
    if (alignment_.judgeQuiet(queuedBytes, static_cast<std::size_t>(pace.tooMany)) == StreamAlignment::Verdict::InStep) {
        // Blocks the instrument had surely ended by a look after every one of them came are
        // all its own: a stray one among them would have made one too many. That holds also
        // where the look could not tell whether one more block was on its way; blocks read
        // after the look are then left in doubt.
        const bool allEnded = pace.ended >= verdict.since;
        const auto safe = static_cast<std::size_t>(allEnded ? verdict.since : pace.safe);
        const std::size_t released = std::min(safe, held_);
        held_ -= released;
        alignment_.holdBack(held_, queuedInStep + safe - released);
        cadence_.accept(pace, static_cast<std::int64_t>(safe));
        certifies_ = !pace.blind;
        certifiedQueued_ = allEnded ? queuedInStep + safe - released : 0;
        verdict.inStep = true;
        verdict.certifies = certifies_ || allEnded;
        return verdict;
    }
    cadence_.forgetJudged();
    verdict.split = alignment_.split();
    verdict.foreignBlocks = pace.tooMany;
    verdict.blind = pace.blind;
    return verdict;
}

}  // namespace iozelvark
