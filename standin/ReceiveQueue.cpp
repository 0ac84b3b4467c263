/*
 * Holds sent runs in a queue ordered by arrival time; counting, reading and discarding all work
 * from its front and stop at the first run still on its way.
 */
#include "standin/ReceiveQueue.h"

#include <algorithm>
#include <cstring>

namespace standin {

void ReceiveQueue::push(std::vector<std::uint8_t> bytes, double arrivalMs)
{
    // An empty run would make nextArrivalAfter name a time at which nothing comes.
    if (bytes.empty())
        return;
    // Times never fall along the queue: a run due at 50 behind one due at 80 arrives at 80.
    const double arrival = runs_.empty() ? arrivalMs : std::max(arrivalMs, runs_.back().arrivalMs);
    runs_.push_back(Run{arrival, std::move(bytes)});
}

std::size_t ReceiveQueue::arrived(double nowMs) const
{
    std::size_t count = 0;
    for (const Run& run : runs_) {
        if (run.arrivalMs > nowMs)
            break;
        count += run.remaining();
    }
    return count;
}

std::optional<double> ReceiveQueue::nextArrivalAfter(double nowMs) const
{
    for (const Run& run : runs_) {
        if (run.arrivalMs > nowMs)
            return run.arrivalMs;
    }
    return std::nullopt;
}

std::size_t ReceiveQueue::take(std::span<std::uint8_t> out, double nowMs)
{
    std::size_t taken = 0;
    // A run may be read in parts: taking 4 of 10 bytes leaves it at the front with consumed at 4.
    while (taken < out.size() && !runs_.empty() && runs_.front().arrivalMs <= nowMs) {
        Run& run = runs_.front();
        const std::size_t count = std::min(out.size() - taken, run.remaining());
        std::memcpy(out.data() + taken, run.bytes.data() + run.consumed, count);
        run.consumed += count;
        taken += count;
        if (run.remaining() == 0)
            runs_.pop_front();
    }
    return taken;
}

std::size_t ReceiveQueue::discardArrived(double nowMs)
{
    std::size_t discarded = 0;
    while (!runs_.empty() && runs_.front().arrivalMs <= nowMs) {
        discarded += runs_.front().remaining();
        runs_.pop_front();
    }
    return discarded;
}

void ReceiveQueue::clear()
{
    runs_.clear();
}

}  // namespace standin
