/*
 * Reads stored alarm events back from the alarm file and offers those inside a time window to the
 * host. A request is handed to a worker thread, which scans the events area record by record and
 * passes each match to the offer step; a refused offer ends the scan. The worker holds the file's
 * lock for the whole scan, including the time spent waiting on offers, so a second replay queues
 * behind the first while already counting as running.
 */
#include "iozelvark/alarms/AlarmReplay.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/alarms/AlarmFile.h"
#include "iozelvark/control/EngineEvent.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/control/Handshake.h"
#include "platform/files/File.h"
#include "platform/sync/WorkerThreads.h"
#include "shared/RecordBytes.h"
#include "shared/ZvkHeader.h"

#include <mutex>
#include <span>

namespace iozelvark {

namespace {

constexpr std::int32_t kReplayedIndex = -1;
constexpr std::int64_t kRecordBytes = sizeof(shared::AlarmEvent);

using shared::bytesOf;

AlarmReadyValues valuesOf(const shared::AlarmEvent& record)
{
    return {record.index, record.module, record.channel, record.start, record.length, record.total, record.peak};
}

}  // namespace

AlarmReplay::AlarmReplay(const Parts& parts) : parts_(parts) {}

void AlarmReplay::plotAlarmFrame(double start, double len)
{
    // Counted before the thread starts, so running() is true at once; the worker takes the count
    // back, or the line below does when no worker started.
    ++active_;
    const Window window{start, len};
    if (parts_.workers.start([this, window] {
            threadPlotAlarmFrame(window);
            --active_;
        }))
        return;
    --active_;
    parts_.poster.post(EngineEvent::infoError(numberOf(DeviceErrorCode::ThreadNotStarted), 0));
}

// The area is read in 40-byte steps whatever it holds; a header that cannot be read, or whose
// events area lies past the end of the file, gives nothing.
void AlarmReplay::threadPlotAlarmFrame(Window window)
{
    const std::lock_guard guard(parts_.file.lock());
    platform::File file;
    if (!file.openForReading(parts_.file.path().toStdString()))
        return;
    shared::ZVKHeader header{};
    if (file.readAt(0, bytesOf(header)) != static_cast<std::int64_t>(sizeof header))
        return;
    const std::int64_t end = file.size();
    // Runs to the end of the file and leaves out a partial record: an area at 100 in a file of 190
    // bytes gives the records at 100 and 140.
    for (std::int64_t at = header.sections[shared::ZVKHeader::kEvents].offset; at + kRecordBytes <= end; at += kRecordBytes) {
        shared::AlarmEvent record{};
        if (file.readAt(at, bytesOf(record)) != kRecordBytes)
            return;
        // Both edges count as inside: for a window from 10 lasting 5, an event at 12 lasting 3 is
        // offered, one at 13 lasting 3 is not.
        if (record.start >= window.start && window.start + window.length >= record.start + record.length) {
            record.index = kReplayedIndex;
            if (!offer(record))
                return;
        }
    }
}

bool AlarmReplay::offer(const shared::AlarmEvent& record)
{
    // Looked up for each record, so a replay under way follows a change of the link.
    if (parts_.state.linked)
        return parts_.handshake.offerAlarm(valuesOf(record));
    if (parts_.handshake.closing())
        return false;
    parts_.poster.post(EngineEvent::alarmReady(valuesOf(record)));
    return true;
}

}  // namespace iozelvark
