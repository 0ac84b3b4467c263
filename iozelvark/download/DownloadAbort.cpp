/*
 * Stops a transfer by sending the stop command under the download lock and then discarding what
 * the instrument still delivers. A requested or failed transfer also gets the shared state and a
 * status event, while a stop already recorded elsewhere only needs the instrument quieted.
 */
#include "iozelvark/download/DownloadAbort.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/control/EngineEvent.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/download/DownloadState.h"
#include "iozelvark/download/TransferState.h"
#include "iozelvark/protocol/Link.h"

namespace iozelvark {

namespace {

constexpr int kStopCommand = 17;

}  // namespace

DownloadAbort::DownloadAbort(DownloadContext& context) : context_(context) {}

void DownloadAbort::run()
{
    if (context_.transfer.is(TransferState::Idle) || context_.state.acquiring)
        return;
    {
        // RangeExchange::request holds this lock from its 7,1 to its start command, so the stop
        // goes out before or after that group. Draining waits until the lock is free.
        const std::lock_guard guard(context_.download.lock);
        context_.transfer.store(TransferState::Stop);
        sendStop();
    }
    context_.poster.post(EngineEvent::importFileStatus(numberOf(TransferStatus::StoppedByRequest),
                                                       static_cast<std::int32_t>(context_.download.bytesLeft.load())));
    drain();
}

void DownloadAbort::endTransfer()
{
    {
        const std::lock_guard guard(context_.download.lock);
        sendStop();
    }
    drain();
}

void DownloadAbort::sendStop()
{
    context_.link.sendCommand(kStopCommand, 0);
}

// A block the instrument was already sending arrives while the command settles.
void DownloadAbort::drain()
{
    context_.link.settleAfterCommand();
    context_.link.drainInput();
}

}  // namespace iozelvark
