/*
 * Wraps a D2XX handle in byte transfers, table-built commands and a bounded drain of the receive
 * queue. A transfer carries a status and a byte count, and callers must check both, since a
 * successful read may be short. The drain spends a budget of passes that another thread may lower
 * meanwhile, hence the atomics. D2XX failures during a drain are also posted to the reporter;
 * plain transfers only return theirs.
 */
#include "iozelvark/protocol/Link.h"

#include "iozelvark/protocol/ErrorReporter.h"
#include "iozelvark/protocol/ModelCode.h"
#include "iozelvark/protocol/ResultCode.h"

#include <algorithm>
#include <thread>

namespace iozelvark::protocol {

using platform::d2xx::kPurgeRx;

Link::Link(const platform::d2xx::D2xxLibrary& library, ErrorReporter& reporter, StreamPause& streamPause,
           EngineTiming timing)
    : library_(library)
    , reporter_(reporter)
    , streamPause_(streamPause)
    , timing_(timing)
    , commands_(buildCommandTable())
    , readBuffer_(kDrainChunk)
{
}

void Link::setHandle(FT_HANDLE handle)
{
    handle_ = handle;
    // A new handle gets the full budget, so a limit set for an earlier one no longer applies.
    drainPassCap_ = timing_.drainPassLimit;
    drainPassesLeft_ = timing_.drainPassLimit;
}

namespace {

void lowerTo(std::atomic<int>& value, int limit)
{
    int current = value.load();
    // A failed exchange reloads current, so the test runs again on the newest value. With a limit
    // of 40, 5000 becomes 40 and 10 stays 10.
    while (current > limit && !value.compare_exchange_weak(current, limit)) {
    }
}

}  // namespace

void Link::limitDrainBudget(int passes)
{
    lowerTo(drainPassCap_, passes);
    lowerTo(drainPassesLeft_, passes);
}

// A limit set meanwhile on another thread stands: it lowers the cap before the passes left, so
// either its lowering of the passes comes after the store here or the second look sees its cap.
void Link::restoreDrainBudget()
{
    drainPassesLeft_ = drainPassCap_.load();
    lowerTo(drainPassesLeft_, drainPassCap_.load());
}

Transfer Link::write(const void* data, DWORD size) const
{
    Transfer transfer;
    transfer.status = library_.write(handle_, data, size, &transfer.bytes);
    return transfer;
}

Transfer Link::read(void* data, DWORD size) const
{
    Transfer transfer;
    transfer.status = library_.read(handle_, data, size, &transfer.bytes);
    return transfer;
}

Transfer Link::sendCommand(int command, int argument)
{
    const DeviceCommand* frame = commands_.prepare(command, argument);
    // An unknown command sends nothing and looks to callers like a failed transfer.
    if (!frame)
        return Transfer{platform::d2xx::FT_INVALID_ARGS, 0};
    return write(frame->bytes.data(), static_cast<DWORD>(frame->bytes.size()));
}

void Link::settleAfterCommand() const
{
    sleepFor(timing_.afterCommand);
}

void Link::sleepFor(std::chrono::milliseconds duration) const
{
    if (duration.count() > 0)
        std::this_thread::sleep_for(duration);
}

int Link::reportFailure(int code)
{
    reporter_.infoError(code, 0);
    return code;
}

int Link::giveUpDraining()
{
    DWORD queued = 0;
    library_.getQueueStatus(handle_, &queued);
    library_.purge(handle_, kPurgeRx);
    return reportFailure(kResultInputNeverEmpties);
}

int Link::drainInput()
{
    // Tested before the handle, so this model reports success even without one.
    if (model_ == kModelWithoutStream)
        return kResultOk;
    if (!hasHandle())
        return kResultNoHandle;
    DWORD queued = 0;
    if (const FT_STATUS status = library_.getQueueStatus(handle_, &queued); status != 0)
        return reportFailure(static_cast<int>(status));
    while (queued != 0) {
        sleepFor(timing_.drainPass);
        // Reads at most kDrainChunk bytes, the size of readBuffer_; a longer queue takes more
        // passes.
        if (const Transfer drained = read(readBuffer_.data(), std::min(queued, kDrainChunk)); drained.failed())
            return reportFailure(static_cast<int>(drained.status));
        if (const FT_STATUS status = library_.getQueueStatus(handle_, &queued); status != 0)
            return reportFailure(static_cast<int>(status));
        // With 2 passes left, the third brings the count to -1 and gives up, unless the queue has
        // just emptied. The budget is then not restored, so the next drain gives up after one pass
        // if bytes remain.
        if (--drainPassesLeft_ < 0 && queued != 0)
            return giveUpDraining();
    }
    restoreDrainBudget();
    // Drops bytes that arrived after the last queue check.
    if (const FT_STATUS status = library_.purge(handle_, kPurgeRx); status != 0)
        return reportFailure(static_cast<int>(status));
    return kResultOk;
}

}  // namespace iozelvark::protocol
