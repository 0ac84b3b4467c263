/*
 * Runs recording exports on worker threads. A request is queued by starting a thread, and a mutex
 * held for the whole run lets one export through at a time. An unnamed request works on the path
 * in the engine state and either goes to the live export or is read with the engine's own scaling
 * and times. A named request takes its scaling and times from the file being read. Both end in a
 * DatExport that calls back here to rest and to ask whether to stop, so the destructor raises the
 * stop flag before it joins.
 */
#include "iozelvark/export/TraceExport.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/channels/ChannelDescriptor.h"
#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/download/TransferState.h"
#include "iozelvark/export/DatExport.h"
#include "iozelvark/export/ExportSource.h"
#include "iozelvark/export/LiveExport.h"
#include "iozelvark/naming/BcdConversion.h"
#include "iozelvark/protocol/ByteOrder.h"
#include "iozelvark/protocol/EngineTiming.h"

#include <algorithm>
#include <cstddef>

namespace iozelvark {

namespace {

constexpr int kCalibratedModel = 194;
constexpr int kDefaultModel = 192;

// A recording's own time base: its start time, when its header holds a real one.
FileTime startTimeOf(const ExportSource& source)
{
    const shared::SystemTime start = bcdToSystemTime(source.header().startTime());
    // An invalid start gives 0, so the export then counts from a zero time base.
    return isValidSystemTime(start) ? systemTimeToFileTime(start) : 0;
}

// A recording marked as calibrated, or carrying ranges in its descriptors, scales as model 194
// does, any other as model 192, as opening it would.
ChannelModel::Coefficients coefficientsOf(const ExportSource& source, std::uint16_t mask)
{
    const auto table = source.header().channelTable();
    // Only the first descriptor is looked at: the offset is taken from the start of the table, and
    // one nonzero digitalMaximum there marks the whole recording as ranged.
    const bool ranged = protocol::readW32(table.data() + offsetof(ChannelDescriptor, digitalMaximum)) != 0;
    const bool calibrated = source.header().calibrationFlag() != 0 || ranged;
    return ChannelModel::coefficientsOf(mask, calibrated ? kCalibratedModel : kDefaultModel);
}

}  // namespace

TraceExport::TraceExport(Parts parts) : parts_(parts) {}

TraceExport::~TraceExport()
{
    {
        // The flag changes under the mutex that restFor holds while it checks and starts waiting,
        // so a rest cannot miss the notification between the two.
        const std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopChanged_.notify_all();
    // The threads use this object and the parts it refers to, so they must end before any member
    // goes away.
    threads_.joinAll();
}

std::int32_t TraceExport::exportTRC2DAT(const QString& fileName, double start, double length)
{
    // Posted before the thread starts, so that it precedes whatever the export itself posts.
    parts_.poster.post(EngineEvent::message(numberOf(EngineMessageCode::LongOperationStarts), 0));
    const Request request{fileName, start, length};
    // The thread gets its own copy of the request, since the caller's file name may be gone by the
    // time it runs.
    if (!threads_.start([this, request] { threadExportTRC2DAT(request); }))
        parts_.poster.post(EngineEvent::infoError(numberOf(DeviceErrorCode::ThreadNotStarted), 0));
    return 0;
}

void TraceExport::threadExportTRC2DAT(const Request& request)
{
    const std::lock_guard run(runMutex_);
    // Checked after the wait for the mutex: an export still queued at destruction leaves here
    // without starting.
    if (stopping())
        return;
    if (!request.fileName.isEmpty()) {
        exportNamedRecording(request);
        return;
    }
    const QString path = parts_.state.fileNames.tracePath();
    // With no name given and no trace path known, the request ends without a further event.
    if (!path.isEmpty())
        exportOpenRecording(path, request);
}

// The recording the live export writes is left alone.
void TraceExport::exportOpenRecording(const QString& path, const Request& request)
{
    if (parts_.live.exports(path)) {
        parts_.poster.post(EngineEvent::exportFileStatus(numberOf(TransferStatus::Refused), 1));
        return;
    }
    // This comes before the file is opened, so a live start leaves the state's kind mask and data
    // offset unchanged. Any other length, negative ones included, goes on to DatExport.
    if (request.length == 0.0) {
        parts_.live.start(path);
        return;
    }
    ExportSource source;
    if (!openSource(source, path, false))
        return;
    const std::uint16_t mask = source.kindMask();
    // A mask of 0 means no label was recognised; the kinds already in the state then stay and are
    // used for the reading below.
    if (mask != 0)
        parts_.state.kindOfChannels = static_cast<std::int16_t>(mask);
    parts_.state.dataOffset = static_cast<std::uint64_t>(source.dataOffset());
    const DatExport::Reading reading{parts_.channels.coefficients(), static_cast<std::uint16_t>(parts_.state.kindOfChannels),
                                     parts_.state.startFileTime, parts_.state.lostTime};
    makeExport().run(source, reading, {request.start, request.length});
}

// A named recording always takes the export form, to its end when no length is given.
void TraceExport::exportNamedRecording(const Request& request)
{
    if (parts_.live.exports(request.fileName)) {
        parts_.poster.post(EngineEvent::exportFileStatus(numberOf(TransferStatus::Refused), 1));
        return;
    }
    ExportSource source;
    if (!openSource(source, request.fileName, true))
        return;
    const std::uint16_t mask = source.kindMask();
    // Everything here comes from the source, nothing from the engine state, so a named export
    // neither depends on the open recording nor changes it.
    const DatExport::Reading reading{coefficientsOf(source, mask), mask, startTimeOf(source), source.lostTime()};
    // A negative length stands for the rest of the recording: start 10 with length 0 is passed on
    // as 10 and -1.
    const double length = request.length == 0.0 ? -1.0 : request.length;
    makeExport().run(source, reading, {request.start, length});
}

// A named export ends with a refusal as well, so that whoever waits for its end sees one.
bool TraceExport::openSource(ExportSource& source, const QString& path, bool named)
{
    const ExportSource::Opened opened = source.open(path);
    if (opened == ExportSource::Opened::Ok)
        return true;
    // A file that does not open is told apart from one that opens but cannot be used for another
    // reason.
    const DeviceErrorCode error =
        opened == ExportSource::Opened::NotOpened ? DeviceErrorCode::InvalidHandle : DeviceErrorCode::AsciiExportFailed;
    parts_.poster.post(EngineEvent::infoError(numberOf(error), 0));
    if (named)
        parts_.poster.post(EngineEvent::exportFileStatus(numberOf(TransferStatus::Refused), 1));
    return false;
}

DatExport TraceExport::makeExport()
{
    // Both callbacks capture this, so the returned object must not outlive the TraceExport; here
    // each is run and dropped within one worker thread call.
    return DatExport(parts_.poster, parts_.transfer, parts_.timing.exportRest,
                     [this](std::chrono::milliseconds time) { restFor(time); }, [this] { return stopping(); });
}

// The rest ends early once the export must stop.
void TraceExport::restFor(std::chrono::milliseconds time)
{
    constexpr std::chrono::milliseconds kStopCheck{10};
    const auto until = std::chrono::steady_clock::now() + time;
    std::unique_lock lock(stopMutex_);
    // Two stop conditions end the rest: the destructor's flag, which is notified, and the
    // transfer's stop request, which does not signal this condition variable and so has to be
    // polled.
    while (!stopping_ && !parts_.transfer.stopRequested()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until)
            return;
        // The wait is cut into steps of at most 10 ms for that polling. A rest of 25 ms waits
        // about 10, 10 and 5 ms, and an early wakeup only leads to another check.
        stopChanged_.wait_for(lock, std::min<std::chrono::steady_clock::duration>(until - now, kStopCheck));
    }
}

bool TraceExport::stopping() const
{
    const std::lock_guard lock(stopMutex_);
    return stopping_;
}

}  // namespace iozelvark
