#include "iozelvark/stream/LineQueue.h"

#include "iozelvark/protocol/Link.h"
#include "iozelvark/stream/BlockGeometry.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace iozelvark {

namespace {

constexpr double kBlockMs = 1000.0 / BlockGeometry::kSlotsPerSecond;
// Hundreds of bytes' time on the instrument's line: a block on its way shows in it.
constexpr double kQuietMs = 1.0;
constexpr std::chrono::microseconds kSettlePoll{100};
// A quiet look this recent tells the bus's pace against the host's clock.
constexpr std::chrono::milliseconds kPaceKeptFor{250};

}  // namespace

LineQueue::LineQueue(const protocol::Link& link) : link_(link) {}

std::uint32_t LineQueue::bytes() const
{
    DWORD bytes = 0;
    if (link_.library().getQueueStatus(link_.handle(), &bytes) != 0)
        return 0;
    return bytes;
}

double LineQueue::busNow() const
{
    return link_.library().busTime().count();
}

// The queue once no byte has come for a while on the bus (or while its clock stood); not quiet
// when bytes still came for a block's time there, or at the pause's wait. The thread sleeps
// between looks, until the line can have been quiet long enough by the bus's pace seen so far:
// where the bus runs so fast, or the host is so busy, that every look finds new bytes, the
// blocks in doubt are left to the instrument's count.
LineQueue::Settled LineQueue::settle(double notBeforeMs)
{
    const auto deadline = std::chrono::steady_clock::now() + link_.timing().pauseWait;
    const double started = busNow();
    double quietSince = started;
    double lastAt = started;
    auto lastLook = std::chrono::steady_clock::now();
    // The bus's pace since the last settle, a block's time ago, lets the first wait be the
    // whole of it.
    const std::optional<double> pace = paceSince(started, lastLook);
    auto poll = pace ? sleepFor(kQuietMs, notBeforeMs - started, *pace) : std::min<std::chrono::microseconds>(link_.timing().pausePoll, kSettlePoll);
    std::uint32_t last = bytes();
    do {
        std::this_thread::sleep_for(poll);
        const double before = busNow();
        const std::uint32_t now = bytes();
        const double at = busNow();
        if (now == last && (at == lastAt || (at - quietSince >= kQuietMs && at >= notBeforeMs))) {
            settledAt_ = {at, std::chrono::steady_clock::now()};
            return {now, true, {before, at}};
        }
        if (now != last) {
            last = now;
            quietSince = at;
        }
        const auto looked = std::chrono::steady_clock::now();
        const double realMs = std::chrono::duration<double, std::milli>(looked - lastLook).count();
        if (at > lastAt && realMs > 0)
            poll = sleepFor(kQuietMs - (at - quietSince), notBeforeMs - at, realMs / (at - lastAt));
        lastAt = at;
        lastLook = looked;
        if (at - started >= kBlockMs)
            return {now, false, {}};
    } while (std::chrono::steady_clock::now() < deadline);
    return {last, false, {}};
}

// The wait for the look's time is slept in one: what comes meanwhile shows at the next look.
std::chrono::microseconds LineQueue::sleepFor(double toQuietMs, double toLookMs, double realPerBusMs) const
{
    const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::duration<double, std::milli>(std::max(toQuietMs, toLookMs) * realPerBusMs));
    return std::max(kSettlePoll, toLookMs > toQuietMs ? wait : std::min<std::chrono::microseconds>(link_.timing().pausePoll, wait));
}

// Host milliseconds a bus millisecond took since the last quiet look, where that was recent
// enough to tell the bus's pace now.
std::optional<double> LineQueue::paceSince(double busMs, std::chrono::steady_clock::time_point now) const
{
    if (!settledAt_ || busMs <= settledAt_->busMs || now - settledAt_->at > kPaceKeptFor)
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(now - settledAt_->at).count() / (busMs - settledAt_->busMs);
}

// After 20,3 or 20,0 the instrument ends the block in progress and goes quiet: the queue then
// holds whole blocks and stops growing. What it holds once it has, or at the time-out.
LineQueue::Boundary LineQueue::awaitBoundary(std::uint32_t blockBytes, StreamCadence::SeenAt sent) const
{
    const auto deadline = std::chrono::steady_clock::now() + link_.timing().pauseWait;
    Boundary boundary{bytes(), false, false, sent};
    for (;;) {
        std::this_thread::sleep_for(link_.timing().pausePoll);
        const std::uint32_t now = bytes();
        boundary.quiet = now == boundary.bytes;
        boundary.bytes = now;
        boundary.whole = boundary.quiet && blockBytes != 0 && now % blockBytes == 0;
        if (boundary.whole || std::chrono::steady_clock::now() >= deadline)
            return boundary;
    }
}

void LineQueue::awaitBusTime(double atMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + link_.timing().pauseWait;
    for (double last = busNow(); last < atMs && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(kSettlePoll);
        const double now = busNow();
        if (now == last)
            return;
        last = now;
    }
}

}  // namespace iozelvark
