/*
 * Joins the host's driver calls to one simulated instrument. Written bytes go straight to the
 * instrument, whose replies pass the armed reply faults into a receive queue with an arrival time,
 * and reads take them out once the clock reaches it. The instrument has no thread here: calls such
 * as read, write and purge first advance it to the present. Public methods that touch changing
 * state lock the mutex, while the private ones, including the link the instrument calls back
 * through, expect it to be held already.
 */
#include "standin/bus/Node.h"

#include "standin/bus/SimClock.h"
#include "standin/exports/DriverCallTime.h"

#include <algorithm>
#include <cstddef>

namespace standin {

using namespace platform::d2xx;
using Fault = InstrumentFaults::Fault;

namespace {

// Input that never empties: what every read delivers and what the queue always holds.
constexpr std::uint8_t kEndlessFill = 0xEE;
constexpr DWORD kEndlessQueued = 4096;
constexpr double kMsPerSecond = 1000.0;

}  // namespace

// The instrument gets the node's own copy of the configuration, which is declared before it and so
// already built. The rate is converted to bytes per millisecond, the clock's unit: 3000 a second
// becomes 3.
Node::Node(const NodeConfig& config, double linkRate, const SimClock& clock)
    : clock_(clock), config_(config), instrument_(config_, *this), heldElsewhere_(config.heldElsewhere)
{
    queue_.setRate(linkRate / kMsPerSecond);
}

const NodeConfig& Node::config() const
{
    return config_;
}

FT_HANDLE Node::holder() const
{
    const std::lock_guard lock(mutex_);
    return holder_;
}

// The order of the refusals matters: a node that is already open or held elsewhere refuses without
// using up refuseNextOpen_, so that one-time refusal still meets a later open. A refusal because
// of an existing holder is not logged.
FT_STATUS Node::open(FT_HANDLE handle)
{
    const std::lock_guard lock(mutex_);
    if (holder_)
        return FT_DEVICE_NOT_OPENED;
    if (heldElsewhere_) {
        note("open refused");
        return FT_DEVICE_NOT_OPENED;
    }
    if (refuseNextOpen_) {
        refuseNextOpen_ = false;
        note("open refused");
        return FT_DEVICE_NOT_OPENED;
    }
    holder_ = handle;
    readTimeoutMs_ = kDefaultReadTimeoutMs;
    // Must come before queuePendingStream, whose bytes it would otherwise discard. The time-out
    // also returns to its default on each open.
    queue_.clear();
    note("open");
    queuePendingStream();
    return FT_OK;
}

void Node::queuePendingStream()
{
    // A stream the instrument kept sending while nobody listened: samples at mid-scale.
    const auto count = instrument_.state().faults.take(Fault::PendingStream);
    if (!count || *count <= 0)
        return;
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(*count));
    // Even offsets get 00 and odd ones 80, which makes 0x8000 as little-endian 16-bit words. An
    // odd count ends with half a sample.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = i % 2 ? 0x80 : 0x00;
    note("tx " + std::to_string(samples.size()) + " bytes (pending stream)");
    queue_.push(std::move(samples), clock_.now(), true);
}

// Affects later opens only; a present holder keeps its handle.
void Node::setHeldElsewhere(bool held)
{
    const std::lock_guard lock(mutex_);
    heldElsewhere_ = held;
}

bool Node::heldElsewhere() const
{
    const std::lock_guard lock(mutex_);
    return heldElsewhere_;
}

// A handle that no longer holds the node is ignored, so a late close cannot end someone else's
// session.
void Node::close(FT_HANDLE handle)
{
    const std::lock_guard lock(mutex_);
    if (holder_ == handle)
        release();
}

void Node::closeAny()
{
    const std::lock_guard lock(mutex_);
    if (holder_)
        release();
}

// Waits until the buffer can be filled or the time-out passes, then returns what has arrived. A
// short read is still FT_OK, so callers must check received: with a time-out of 300 starting at
// 1000, a read of 64 bytes that has 40 by 1300 returns 40.
FT_STATUS Node::read(FT_HANDLE handle, std::span<std::uint8_t> buffer, DWORD& received)
{
    received = 0;
    std::unique_lock lock(mutex_);
    if (holder_ != handle)
        return FT_INVALID_HANDLE;
    InstrumentFaults& faults = instrument_.state().faults;
    // Taken before anything leaves the queue, so a read failed this way loses no data.
    if (const auto status = faults.take(Fault::ReadStatus))
        return failCall("read", buffer.size(), static_cast<FT_STATUS>(*status));
    double now = clock_.now();
    instrument_.advance(now);
    if (faults.armed(Fault::EndlessInput)) {
        // What had arrived comes first; the noise fills the rest.
        const std::size_t taken = queue_.take(buffer, now);
        std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(taken), buffer.end(), kEndlessFill);
        received = static_cast<DWORD>(buffer.size());
        noteRead(received, buffer.size());
        return FT_OK;
    }
    // A time-out of 0 means no deadline. The deadline is fixed here in simulated time, so
    // setReadTimeout does not change a read already waiting.
    const std::optional<double> deadline =
        readTimeoutMs_ ? std::optional<double>(now + readTimeoutMs_) : std::nullopt;
    while (queue_.arrived(now) < buffer.size() && !(deadline && now >= *deadline)) {
        waitForChange(lock, deadline, now, buffer.size());
        // The wait gives up the mutex, so the node may have been closed or reopened meanwhile.
        // Handle values are not reused, so comparing them is enough to notice.
        if (holder_ != handle)
            return FT_INVALID_HANDLE;
        now = clock_.now();
        instrument_.advance(now);
    }
    received = static_cast<DWORD>(queue_.take(buffer, now));
    noteRead(received, buffer.size());
    return FT_OK;
}

FT_STATUS Node::write(FT_HANDLE handle, std::span<const std::uint8_t> bytes, DWORD& written)
{
    written = 0;
    const std::lock_guard lock(mutex_);
    if (holder_ != handle)
        return FT_INVALID_HANDLE;
    if (const auto status = instrument_.state().faults.take(Fault::WriteStatus))
        return failCall("write", bytes.size(), static_cast<FT_STATUS>(*status));
    // Brings the instrument up to the present before it sees the new bytes, so that earlier work
    // is done in its proper order.
    instrument_.advance(clock_.now());
    instrument_.receive(bytes);
    written = static_cast<DWORD>(bytes.size());
    // sendReply does not wake anyone, so this is what lets a read blocked in another thread see
    // the replies that receive has just queued.
    changed_.notify_all();
    return FT_OK;
}

FT_STATUS Node::setReadTimeout(FT_HANDLE handle, ULONG milliseconds)
{
    const std::lock_guard lock(mutex_);
    if (holder_ != handle)
        return FT_INVALID_HANDLE;
    readTimeoutMs_ = milliseconds;
    return FT_OK;
}

// Discards only bytes that have arrived by now; those still on the link stay queued and can be
// read later. Advancing first puts bytes that are already due into the queue.
FT_STATUS Node::purge(FT_HANDLE handle, ULONG mask)
{
    const std::lock_guard lock(mutex_);
    if (holder_ != handle)
        return FT_INVALID_HANDLE;
    instrument_.advance(clock_.now());
    if (mask & kPurgeRx)
        note("purge rx " + std::to_string(queue_.discardArrived(clock_.now())) + " bytes");
    // Writes reach the instrument at once, so nothing ever waits on the transmit side.
    if (mask & kPurgeTx)
        note("purge tx");
    return FT_OK;
}

FT_STATUS Node::queueStatus(FT_HANDLE handle, DWORD& queued)
{
    const std::lock_guard lock(mutex_);
    if (holder_ != handle)
        return FT_INVALID_HANDLE;
    instrument_.advance(clock_.now());
    // Counts arrived bytes only. Under EndlessInput the fixed amount is added on top, so 10
    // arrived bytes report 4106.
    queued = static_cast<DWORD>(queue_.arrived(clock_.now()));
    if (instrument_.state().faults.armed(Fault::EndlessInput))
        queued += kEndlessQueued;
    note("queue status " + std::to_string(queued) + " bytes");
    return FT_OK;
}

void Node::wake()
{
    // A read holds the mutex from choosing its wake-up time until it waits, so locking here
    // ensures that it cannot miss this notification.
    const std::lock_guard lock(mutex_);
    changed_.notify_all();
}

std::string Node::wireLog() const
{
    const std::lock_guard lock(mutex_);
    return log_.text();
}

void Node::clearWireLog()
{
    const std::lock_guard lock(mutex_);
    log_.clear();
}

void Node::armFaults(const std::function<void(ReplyFaults&)>& arm)
{
    const std::lock_guard lock(mutex_);
    arm(faults_);
}

void Node::refuseNextOpen()
{
    const std::lock_guard lock(mutex_);
    refuseNextOpen_ = true;
}

// Needs a holder, because the next open would empty the queue anyway. The bytes bypass the reply
// faults, which stay armed for a real reply.
bool Node::inject(std::vector<std::uint8_t> bytes)
{
    const std::lock_guard lock(mutex_);
    if (!holder_)
        return false;
    note("tx " + std::to_string(bytes.size()) + " bytes (injected)");
    queue_.push(std::move(bytes), clock_.now(), true);
    changed_.notify_all();
    return true;
}

// The mutex is not recursive, so visit must not call the node's public locking methods; that would
// deadlock. The instrument's own link calls are fine, as they take no lock.
void Node::inspect(const std::function<void(Instrument&)>& visit)
{
    const std::lock_guard lock(mutex_);
    visit(instrument_);
}

FT_STATUS Node::failCall(const char* call, std::size_t bytes, FT_STATUS status)
{
    note(std::string(call) + " " + std::to_string(bytes) + " bytes failed with status " + std::to_string(status));
    return status;
}

void Node::noteRead(DWORD received, std::size_t asked)
{
    note("read " + std::to_string(received) + " of " + std::to_string(asked) + " bytes");
}

// Logs what the faults made of the reply, then queues the result. A delay fault moves the arrival
// time rather than blocking the writer.
void Node::sendReply(std::vector<std::uint8_t> bytes)
{
    ReplyFaults::Outcome outcome = faults_.applyTo(std::move(bytes));
    note(std::move(outcome.description));
    queue_.push(std::move(outcome.bytes), clock_.now() + outcome.delayMs);
}

// Leaves no line in the wire log here, and wakes readers itself because stream bytes need not
// follow a write.
void Node::sendStream(std::vector<std::uint8_t> bytes, double arrivalMs)
{
    queue_.push(std::move(bytes), arrivalMs);
    changed_.notify_all();
}

double Node::now() const
{
    return clock_.now();
}

std::size_t Node::queuedBytes() const
{
    return queue_.pending();
}

void Node::setStreamOptions(bool paced, double confirmDelayMs)
{
    const std::lock_guard lock(mutex_);
    instrument_.state().stream.paced = paced;
    instrument_.state().stream.confirmDelayMs = confirmDelayMs;
}

void Node::setLinkRate(double bytesPerSecond)
{
    const std::lock_guard lock(mutex_);
    queue_.setRate(bytesPerSecond / kMsPerSecond);
}

void Node::note(std::string event)
{
    log_.add(clock_.now(), std::move(event));
}

// Sleeps until the earliest of three moments: the wanted bytes' arrival, the instrument's next
// event and the deadline. With these at 1250, 1200 and 1300 it wakes at 1200. An early or spurious
// wake-up does no harm, since read checks its conditions again.
void Node::waitForChange(std::unique_lock<std::mutex>& lock, std::optional<double> deadline, double now,
                         std::size_t wanted)
{
    std::optional<double> wakeAt = queue_.arrivalOf(wanted, now);
    if (const std::optional<double> event = instrument_.nextEventAt(now); event && (!wakeAt || *event < *wakeAt))
        wakeAt = event;
    if (deadline && (!wakeAt || *deadline < *wakeAt))
        wakeAt = deadline;
    const std::int64_t start = DriverCallTime::threadNanoseconds();
    if (wakeAt)
        changed_.wait_until(lock, clock_.realTimeOf(*wakeAt));
    else
        changed_.wait(lock);
    DriverCallTime::addWait(DriverCallTime::threadNanoseconds() - start);
}

// The holder is cleared before the notification, so that woken reads find their handle gone.
// Unread bytes are dropped.
void Node::release()
{
    holder_ = nullptr;
    queue_.clear();
    note("close");
    changed_.notify_all();
}

}  // namespace standin
