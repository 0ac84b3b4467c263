/*
 * Reads the streams of several instruments at once, one thread each, and keeps nothing but counts.
 * Every thread opens its device, starts acquisition and then the stream, and reads blocks until
 * the destructor sets stopping_ or a transfer falls short. The threads report through atomics
 * alone, which streaming(), blocks() and failed() read without a lock.
 */
#include "RawReaders.h"

#include "iozelvark/stream/BlockGeometry.h"
#include "platform/d2xx/D2xxLibrary.h"
#include "shared/DeviceCommand.h"

#include <chrono>

namespace zvbench {

namespace {

using namespace platform::d2xx;

constexpr ULONG kReadTimeoutMs = 4000;
// The simulated instrument confirms acquisition 200 ms after the start.
constexpr std::chrono::milliseconds kConfirmWait{400};
constexpr DWORD kStreamReplyBytes = 16;

bool send(const D2xxLibrary& d2xx, FT_HANDLE handle, int command, int argument)
{
    const shared::DeviceCommand frame = shared::makeCommand(command, argument);
    DWORD written = 0;
    // A partial write counts as a failure, since the instrument would be left with an incomplete
    // frame.
    return d2xx.write(handle, frame.bytes.data(), static_cast<DWORD>(frame.bytes.size()), &written) == FT_OK
           && written == frame.bytes.size();
}

bool readExactly(const D2xxLibrary& d2xx, FT_HANDLE handle, std::vector<std::uint8_t>& buffer, DWORD count)
{
    buffer.resize(count);
    DWORD received = 0;
    return d2xx.read(handle, buffer.data(), count, &received) == FT_OK && received == count;
}

}  // namespace

// threads_ is the last member declared, so the counters and flags exist before the first thread
// uses them.
RawReaders::RawReaders(int instruments, const Stream& stream) : stream_(stream), instruments_(instruments)
{
    for (int node = 0; node < instruments; ++node)
        threads_.emplace_back([this, node] { read(node); });
}

RawReaders::~RawReaders()
{
    // The flag has to be set before clear(), which joins the threads. A reader inside a read sees
    // it only when that read returns.
    stopping_ = true;
    threads_.clear();
}

bool RawReaders::streaming() const
{
    // A reader that fails before its first block never counts here, so a wait for streaming has to
    // watch failed() as well.
    return started_ == instruments_;
}

std::uint64_t RawReaders::blocks() const
{
    return blocks_;
}

bool RawReaders::failed() const
{
    return failed_;
}

void RawReaders::read(int node)
{
    const D2xxLibrary d2xx;
    FT_HANDLE handle = nullptr;
    if (d2xx.open(node, &handle) != FT_OK || d2xx.setTimeouts(handle, kReadTimeoutMs, kReadTimeoutMs) != FT_OK) {
        failed_ = true;
        return;
    }
    std::vector<std::uint8_t> buffer;
    // One slot of samples from all channels, at two bytes a sample.
    const auto blockBytes = static_cast<DWORD>(stream_.rate / iozelvark::BlockGeometry::kSlotsPerSecond * stream_.channels * 2);
    bool ok = send(d2xx, handle, shared::kAcquireCommand, shared::kAcquireStreaming);
    std::this_thread::sleep_for(kConfirmWait);
    // The reply to the start is read off before the loop; left in the line, its 16 bytes would
    // shift every block.
    ok = ok && send(d2xx, handle, shared::kStreamCommand, shared::kStreamStart)
         && readExactly(d2xx, handle, buffer, kStreamReplyBytes);
    for (bool first = true; ok && !stopping_; first = false) {
        ok = readExactly(d2xx, handle, buffer, blockBytes);
        blocks_ += ok ? 1 : 0;
        // Counted once per reader, which is what lets streaming() compare with the number of
        // instruments.
        if (first && ok)
            ++started_;
    }
    failed_ = failed_ || !ok;
    // Sent after a failure too, in the reverse order of the start: first the stream, then
    // acquisition.
    send(d2xx, handle, shared::kStreamCommand, shared::kStreamStop);
    send(d2xx, handle, shared::kStopAcquiringCommand, shared::kStopAcquiringArgument);
    d2xx.close(handle);
}

}  // namespace zvbench
