#include "iozelvark/stream/LineQueue.h"

#include "iozelvark/protocol/Link.h"
#include "iozelvark/stream/BlockGeometry.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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

LineQueue::LineQueue(protocol::Link& link) : link_(link) {}

std::uint32_t LineQueue::bytes() const
{
    DWORD bytes = 0;
    // A line whose queue cannot be told (it is gone) shows nothing to judge, a byte read ahead
    // of it neither.
    if (link_.library().getQueueStatus(link_.handle(), &bytes) != 0)
        return 0;
    return bytes + static_cast<std::uint32_t>(ahead_.size());
}

LineQueue::BlockRead LineQueue::readBlock(std::span<std::uint8_t> out, std::optional<double> lookAtMs)
{
    BlockRead result;
    std::size_t got = takeAhead(out);
    if (lookAtMs && got == 0)
        got = readUntilLook(out, *lookAtMs, result);
    else
        result.waited = got + bytes() < out.size();
    if (result.status == 0 && got < out.size()) {
        const protocol::Transfer rest = readOnLine(out.subspan(got));
        result.status = static_cast<std::uint32_t>(rest.status);
        got += rest.failed() ? 0 : rest.bytes;
    }
    result.whole = result.status == 0 && got == out.size();
    return result;
}

// The wait for the block and the one for its look are one: the read asks for a byte more than
// the block and gives up at the look's time, so the thread wakes once a block where the line is
// clean. A byte that came after the block by then is kept for the next read, and no look was made.
// The look's time-out stays until a read waits for bytes as the link's own reads do.
std::size_t LineQueue::readUntilLook(std::span<std::uint8_t> out, double lookAtMs, BlockRead& result)
{
    const double from = busNow();
    const double waitMs = std::ceil(lookAtMs - from);
    if (waitMs < 1 || waitMs >= static_cast<double>(link_.timing().d2xxReadTimeout.count()))
        return 0;
    lookTimeout_ = true;
    if (!setReadTimeout(waitMs))
        return 0;
    lookRead_.resize(out.size() + 1);
    const protocol::Transfer read = link_.read(lookRead_.data(), static_cast<DWORD>(lookRead_.size()));
    const double to = busNow();
    if (read.failed()) {
        result.status = static_cast<std::uint32_t>(read.status);
        return 0;
    }
    const std::size_t got = std::min<std::size_t>(read.bytes, out.size());
    result.waited = got < out.size();
    std::copy_n(lookRead_.begin(), got, out.begin());
    ahead_.assign(lookRead_.begin() + static_cast<std::ptrdiff_t>(got), lookRead_.begin() + static_cast<std::ptrdiff_t>(read.bytes));
    // A read that ended before its time ended for no time-out: it says nothing of the line then.
    if (got == out.size() && ahead_.empty() && to >= from + waitMs) {
        result.look = Settled{0, true, {from + waitMs, to}};
        settledAt_ = {to, std::chrono::steady_clock::now()};
    }
    return got;
}

bool LineQueue::restoreReadTimeout()
{
    if (!lookTimeout_)
        return true;
    lookTimeout_ = false;
    return setReadTimeout(static_cast<double>(link_.timing().d2xxReadTimeout.count()));
}

protocol::Transfer LineQueue::readOnLine(std::span<std::uint8_t> out)
{
    if (!restoreReadTimeout())
        return {platform::d2xx::FT_OTHER_ERROR, 0};
    return link_.read(out.data(), static_cast<DWORD>(out.size()));
}

bool LineQueue::setReadTimeout(double milliseconds) const
{
    return link_.library().setTimeouts(link_.handle(), static_cast<ULONG>(milliseconds),
                                       static_cast<ULONG>(link_.timing().d2xxWriteTimeout.count()))
           == 0;
}

std::size_t LineQueue::takeAhead(std::span<std::uint8_t> out)
{
    const std::size_t taken = std::min(ahead_.size(), out.size());
    std::copy_n(ahead_.begin(), taken, out.begin());
    ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<std::ptrdiff_t>(taken));
    return taken;
}

protocol::Transfer LineQueue::read(std::span<std::uint8_t> out)
{
    const auto taken = static_cast<DWORD>(takeAhead(out));
    if (taken == out.size())
        return {0, taken};
    protocol::Transfer rest = readOnLine(out.subspan(taken));
    rest.bytes += taken;
    return rest;
}

int LineQueue::drain()
{
    ahead_.clear();
    if (!restoreReadTimeout())
        return platform::d2xx::FT_OTHER_ERROR;
    return link_.drainInput();
}

void LineQueue::release()
{
    ahead_.clear();
    restoreReadTimeout();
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

// Slept in one where the bus's pace is known, from the last quiet look or the first short wait.
void LineQueue::awaitBusTime(double atMs) const
{
    auto lookedAt = std::chrono::steady_clock::now();
    const auto deadline = lookedAt + link_.timing().pauseWait;
    double last = busNow();
    std::optional<double> pace = paceSince(last, lookedAt);
    while (last < atMs && lookedAt < deadline) {
        const auto wait = pace ? std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::duration<double, std::milli>((atMs - last) * *pace))
                               : kSettlePoll;
        std::this_thread::sleep_for(std::max(kSettlePoll, wait));
        const double now = busNow();
        if (now == last)
            return;
        const auto at = std::chrono::steady_clock::now();
        pace = std::chrono::duration<double, std::milli>(at - lookedAt).count() / (now - last);
        last = now;
        lookedAt = at;
    }
}

}  // namespace iozelvark
