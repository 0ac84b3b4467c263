#include "iozelvark/download/Download.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/control/EngineEvent.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/control/LinkThread.h"
#include "iozelvark/download/TransferState.h"

namespace iozelvark {

namespace {

constexpr std::int32_t kAbortOnInstrument = 1;

}  // namespace

Download::Download(const Parts& parts)
    : context_{parts.link, parts.state, parts.poster, parts.transfer, state_}
    , abort_(context_)
    , partition_(context_, abort_, parts.clock)
    , linkThread_(parts.linkThread)
{
}

// A start while another download is queued or running leaves the transfer state alone, so
// that the new job refuses itself as busy when its turn comes.
void Download::startDownload(std::int16_t partition)
{
    if (context_.state.acquiring)
        return;
    context_.poster.post(EngineEvent::message(numberOf(EngineMessageCode::LongOperationStarts), 0));
    bool busy = false;
    {
        const std::lock_guard guard(jobsMutex_);
        busy = jobs_ > 0;
        ++jobs_;
    }
    if (!busy)
        context_.transfer.store(TransferState::Idle);
    if (linkThread_.enqueue([this, partition, busy] { runJob(partition, busy); }))
        return;
    endJob();
    context_.poster.post(EngineEvent::infoError(numberOf(DeviceErrorCode::ThreadNotStarted), 0));
}

void Download::abortDownload()
{
    if (context_.state.acquiring) {
        context_.transfer.store(TransferState::Stop);
        return;
    }
    requestAbort();
}

std::int32_t Download::aborting(std::int32_t type)
{
    if (type == kAbortOnInstrument) {
        if (!context_.state.acquiring)
            requestAbort();
    } else {
        context_.transfer.store(TransferState::Stop);
    }
    return 0;
}

void Download::stopForClose()
{
    if (!flagAbortForJobsInHand())
        context_.transfer.store(TransferState::Stop);
}

// Without a download in hand the abort runs as a job of its own, for a transfer the export or
// the gap fetch has on.
void Download::requestAbort()
{
    if (flagAbortForJobsInHand())
        return;
    if (!linkThread_.enqueue([this] { abort_.run(); }))
        context_.poster.post(EngineEvent::infoError(numberOf(DeviceErrorCode::ThreadNotStarted), 0));
}

// A download in hand carries the abort out itself at its next block boundary; false when none is.
bool Download::flagAbortForJobsInHand()
{
    const std::lock_guard guard(jobsMutex_);
    if (jobs_ == 0)
        return false;
    state_.abortRequested = true;
    return true;
}

// The job counts as ended before the host hears of its end, so that a start made on that
// news is never taken for a second download.
void Download::runJob(std::int16_t partition, bool busy)
{
    const int code = partition_.download(partition, busy);
    endJob();
    partition_.report(code);
}

// A stop asked for while downloads were in hand never outlives them.
void Download::endJob()
{
    const std::lock_guard guard(jobsMutex_);
    if (--jobs_ == 0)
        state_.abortRequested = false;
}

}  // namespace iozelvark
