/*
 * Tracks bytes in flight by arithmetic on the simulated time each caller passes in; nothing here
 * waits or runs a timer. push fixes when a run starts, and from then on the run can tell for any
 * moment how many of its bytes have come. take and discardArrived consume from the front run and
 * pop it once it is used up. arrived keeps a count over the leading runs that are wholly in, so
 * whatever consumes or pops at the front must adjust that count too.
 */
#include "standin/bus/ReceiveQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace standin {

namespace {

// Keeps a byte due at a moment from counting as one short at that very moment.
constexpr double kRoundingSlack = 1e-6;

}  // namespace

std::size_t ReceiveQueue::Run::delivered(double nowMs) const
{
    if (nowMs < startMs)
        return 0;
    if (bytesPerMs <= 0.0)
        return bytes.size();
    // At 300 bytes per ms, 0.01 ms after the start makes 3 bytes, but the product may come out a
    // hair below 3 and would floor to 2 without the slack.
    const double count = std::floor((nowMs - startMs) * bytesPerMs + kRoundingSlack);
    // Compared as a double first, because casting a count too large for size_t would be undefined.
    return count >= static_cast<double>(bytes.size()) ? bytes.size() : static_cast<std::size_t>(count);
}

double ReceiveQueue::Run::endMs() const
{
    return bytesPerMs <= 0.0 ? startMs : startMs + static_cast<double>(bytes.size()) / bytesPerMs;
}

double ReceiveQueue::Run::arrivalOfByte(std::size_t index) const
{
    // A byte counts once it is complete: at 2 bytes per ms from 10 ms, byte 0 arrives at 10.5 and
    // byte 3 at 12.
    return bytesPerMs <= 0.0 ? startMs : startMs + static_cast<double>(index + 1) / bytesPerMs;
}

void ReceiveQueue::setRate(double bytesPerMs)
{
    // Each run copies the rate when pushed, so a change leaves runs already queued as they were.
    rate_ = std::max(bytesPerMs, 0.0);
}

void ReceiveQueue::push(std::vector<std::uint8_t> bytes, double arrivalMs, bool burst)
{
    if (bytes.empty())
        return;
    // Ten bytes at 2 per ms from 0 end at 5 ms, so a run due at 3 ms starts at 5.
    const double start = runs_.empty() ? arrivalMs : std::max(arrivalMs, runs_.back().endMs());
    runs_.push_back(Run{start, burst ? 0.0 : rate_, std::move(bytes)});
}

std::size_t ReceiveQueue::arrived(double nowMs) const
{
    // When time has gone back, runs counted as settled may not have arrived yet, so counting
    // starts again from the front.
    if (nowMs < settledAt_)
        forgetSettled();
    settledAt_ = nowMs;
    while (settledRuns_ < runs_.size()) {
        const Run& run = runs_[settledRuns_];
        if (run.delivered(nowMs) < run.bytes.size())
            break;
        settledBytes_ += run.remaining();
        ++settledRuns_;
    }
    if (settledRuns_ == runs_.size())
        return settledBytes_;
    const Run& arriving = runs_[settledRuns_];
    const std::size_t delivered = arriving.delivered(nowMs);
    // After a step back in time consumed can exceed delivered; the min keeps the unsigned
    // difference from wrapping.
    return settledBytes_ + delivered - std::min(delivered, arriving.consumed);
}

std::size_t ReceiveQueue::pending() const
{
    std::size_t count = 0;
    for (const Run& run : runs_)
        count += run.remaining();
    return count;
}

std::optional<double> ReceiveQueue::arrivalOf(std::size_t count, double nowMs) const
{
    if (runs_.empty() || count == 0)
        return std::nullopt;
    std::size_t before = 0;
    for (const Run& run : runs_) {
        if (before + run.remaining() >= count) {
            // With 4 and 6 bytes left in two untouched runs, count 7 gives index 7 - 4 - 1 = 2 in
            // the second run.
            const double at = run.arrivalOfByte(run.consumed + count - before - 1);
            return at > nowMs ? std::optional<double>(at) : std::nullopt;
        }
        before += run.remaining();
    }
    const double last = runs_.back().endMs();
    return last > nowMs ? std::optional<double>(last) : std::nullopt;
}

std::size_t ReceiveQueue::take(std::span<std::uint8_t> out, double nowMs)
{
    std::size_t taken = 0;
    while (taken < out.size() && !runs_.empty()) {
        Run& run = runs_.front();
        const std::size_t delivered = run.delivered(nowMs);
        // Later runs start no earlier than this one ends, so there is nothing to look for behind
        // it.
        if (delivered <= run.consumed)
            break;
        const std::size_t count = std::min(out.size() - taken, delivered - run.consumed);
        std::memcpy(out.data() + taken, run.bytes.data() + run.consumed, count);
        run.consumed += count;
        noteTakenFromFront(count);
        taken += count;
        if (run.remaining() == 0)
            notePopped();
    }
    return taken;
}

std::size_t ReceiveQueue::discardArrived(double nowMs)
{
    std::size_t discarded = 0;
    while (!runs_.empty()) {
        Run& run = runs_.front();
        const std::size_t delivered = run.delivered(nowMs);
        const std::size_t count = delivered - std::min(delivered, run.consumed);
        discarded += count;
        run.consumed += count;
        noteTakenFromFront(count);
        if (run.remaining() != 0)
            break;
        notePopped();
    }
    return discarded;
}

void ReceiveQueue::clear()
{
    runs_.clear();
    forgetSettled();
}

void ReceiveQueue::forgetSettled() const
{
    settledRuns_ = 0;
    settledBytes_ = 0;
}

void ReceiveQueue::noteTakenFromFront(std::size_t count)
{
    // With at least one settled run, the front run is among them and its bytes are in the total.
    if (settledRuns_ > 0)
        settledBytes_ -= count;
}

void ReceiveQueue::notePopped()
{
    runs_.pop_front();
    // The run's bytes have already been subtracted, so just the number of runs drops.
    if (settledRuns_ > 0)
        --settledRuns_;
}

}  // namespace standin
