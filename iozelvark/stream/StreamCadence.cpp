#include "iozelvark/stream/StreamCadence.h"

#include <algorithm>
#include <cmath>

namespace iozelvark {

namespace {

constexpr double kMsPerSecond = 1000.0;

}  // namespace

void StreamCadence::start(std::int64_t counter, std::int32_t rate, double atMs, double takenByMs)
{
    running_ = rate > 0;
    counter_ = counter;
    framesPerMs_ = rate / kMsPerSecond;
    startMs_ = atMs;
    onTime_.reset();
    lead_ = -std::max(takenByMs - atMs, 0.0) * framesPerMs_;
    leadMade_ = 0;
    writtenLead_ = 0;
    endedEarlyAt_ = 0;
    newest_.clear();
}

double StreamCadence::made(double nowMs) const
{
    return std::max(nowMs - startMs_, 0.0) * framesPerMs_;
}

double StreamCadence::framesEarly(std::int64_t endFrame, double nowMs) const
{
    return static_cast<double>(endFrame - counter_ - 1) - made(nowMs) * (1.0 + kDrift);
}

// A clock of the instrument a thousandth slow loses a frame every thousand frames on what a
// block of its own last showed, or on the frame in the making at the start.
double StreamCadence::leastLeadAt(double made) const
{
    return lead_ - kDrift * std::max(made - leadMade_, 0.0);
}

// When the frames made and the least lead then reach the block's end, a hair after so that a look
// then counts it.
// A clock of the instrument a thousandth fast gains as much.
double StreamCadence::mostLeadAt(double made) const
{
    return writtenLead_ + 1.0 + kDrift * std::max(made - leadMade_, 0.0);
}

double StreamCadence::endedBy(std::int64_t endFrame) const
{
    constexpr double kHair = 1e-6;
    const auto frames = static_cast<double>(endFrame - counter_) + kHair;
    double made = frames - lead_;
    if (made > leadMade_)
        made = (frames - lead_ - kDrift * leadMade_) / (1.0 - kDrift);
    return startMs_ + made / framesPerMs_;
}

StreamCadence::Pace StreamCadence::judge(std::int64_t first, std::int64_t blocks, std::int64_t blockFrames, SeenAt seen,
                                         double tolerance, bool blockEndedEarly) const
{
    Pace pace{first, blockFrames};
    pace.safe = std::max<std::int64_t>(blocks, 0);
    pace.blockEndedEarly = blockEndedEarly;
    if (!running_ || blocks <= 0 || blockFrames <= 0)
        return pace;
    const double madeBefore = made(seen.fromMs);
    const double madeAfter = made(seen.toMs);
    const double leastBefore = madeBefore + leastLeadAt(madeBefore);
    const auto reached = [&](double made) {
        return blockEndedEarly ? std::max(made, endedEarlyAt_) + static_cast<double>(blockFrames) : made;
    };
    // With the frames made, how far the instrument had come past the first block's start.
    const auto base = static_cast<double>(counter_ + 1 - first);
    const auto frames = static_cast<double>(blockFrames);
    const auto sent = static_cast<std::int64_t>(std::floor((base - 1 + reached(madeAfter + mostLeadAt(madeAfter)) + tolerance) / frames));
    // Blocks the instrument had surely ended when the queue was looked at, by the least it can
    // be ahead of the bus's clock: a look that came before then cannot tell them from stray ones.
    const auto ended = static_cast<std::int64_t>(std::floor((base - 1 + reached(leastBefore)) / frames));
    pace.blind = sent > ended;
    pace.ended = ended;
    pace.newestEnd = first + blocks * blockFrames;
    pace.newestLag = made(seen.newestReadMs.value_or(seen.fromMs)) - static_cast<double>(pace.newestEnd - counter_ - 1);
    if (blocks > sent) {
        pace.tooMany = blocks - std::max<std::int64_t>(sent, 0);
        pace.safe = 0;
    } else if (!blockEndedEarly) {
        // Until one of its own has been looked at, the newest block shows how late a look comes.
        const double onTime = onTime_.value_or(pace.newestLag);
        const auto due = static_cast<std::int64_t>(std::floor((base + madeBefore - onTime) / frames)) - 1;
        pace.safe = std::clamp<std::int64_t>(due, 0, blocks);
    }
    return pace;
}

void StreamCadence::accept(const Pace& pace, std::int64_t handed)
{
    if (!running_ || pace.tooMany > 0)
        return;
    const std::int64_t handedEnd = pace.first + handed * pace.blockFrames;
    // A look that could not have seen a stray block teaches the pace nothing, as one among the
    // blocks would move it by a whole block; where the instrument ended its block is kept, which
    // the counter of the resume after it checks.
    if (pace.blind && !pace.blockEndedEarly)
        return;
    if (pace.blockEndedEarly) {
        endedEarlyAt_ = std::max(endedEarlyAt_, static_cast<double>(pace.newestEnd - counter_ - 1));
    } else {
        if (!onTime_)
            onTime_ = pace.newestLag;
        if (pace.newestEnd > handedEnd)
            newest_.push_back({pace.newestEnd, pace.newestLag});
        else
            learn({pace.newestEnd, pace.newestLag});
    }
    while (!newest_.empty() && newest_.front().end <= handedEnd) {
        learn(newest_.front());
        newest_.pop_front();
    }
}

// A block of its own that came `lag` frames after it can have been made at the soonest was ended
// by then: the instrument was at least 1 - lag frames ahead of the bus's pace.
void StreamCadence::learn(const Newest& newest)
{
    onTime_ = std::min(onTime_.value_or(newest.lag), newest.lag);
    const double made = newest.lag + static_cast<double>(newest.end - counter_ - 1);
    const double drifted = kDrift * std::max(made - leadMade_, 0.0);
    lead_ = std::max(lead_ - drifted, 1.0 - newest.lag);
    writtenLead_ = std::max(writtenLead_ - drifted, 1.0 - newest.lag);
    leadMade_ = std::max(leadMade_, made);
}

}  // namespace iozelvark
