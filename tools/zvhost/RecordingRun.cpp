#include "tools/zvhost/RecordingRun.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/IOZelvark.h"
#include "platform/sync/PumpUntil.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <chrono>
#include <ostream>

namespace zvhost {

namespace {

using iozelvark::EngineMessageCode;
using iozelvark::IOZelvark;
using iozelvark::numberOf;
using iozelvark::TransferStatus;

// Bound for the instrument's answers; a working one answers far sooner.
constexpr std::chrono::milliseconds kRecordingAnswerTimeout{30000};
// Longer than the instrument may take to confirm a recording into its memory.
constexpr std::chrono::milliseconds kStallTimeout{60000};

// The engine's log lines about what a recording lost, doubted or could not write begin so: the
// live stream's own lines (dropped bytes, lost frames, frames the instrument did not send, a
// noisy line) and those of the recording file.
constexpr std::array<QStringView, 3> kLossMarks{u"Stream", u"Save failed:", u"The recording"};

bool tellsOfLosses(const QString& line)
{
    return std::ranges::any_of(kLossMarks, [&line](QStringView mark) { return line.startsWith(mark); });
}

}  // namespace

RecordingRun::RecordingRun(IOZelvark& control, std::ostream& out, std::ostream& err)
    : control_(control), out_(out), err_(err)
{
    connections_ = {
        QObject::connect(&control, &IOZelvark::message, &control, [this](qint32 msg, qint32) { noteMessage(msg); }),
        QObject::connect(&control, &IOZelvark::log, &control, [this](const QString& line, qint16) { noteLog(line); }),
        QObject::connect(&control, &IOZelvark::synchronizeFileStatus, &control,
                         [this](qint32 status, qint32 data) { noteSynchronisation(status, data); }),
        QObject::connect(&control, &IOZelvark::traceReady, &control, [&control] { control.endPlotTraces(); }),
        QObject::connect(&control, &IOZelvark::alarmReady, &control, [&control] { control.endPlotAlarm(); }),
    };
}

RecordingRun::~RecordingRun()
{
    for (const QMetaObject::Connection& connection : connections_)
        QObject::disconnect(connection);
}

bool RecordingRun::record(RecordOptions::Mode mode, int seconds)
{
    switch (mode) {
    case RecordOptions::Mode::Device:
        return recordIntoMemory(seconds);
    case RecordOptions::Mode::Sync:
        return recordSynchronised(seconds);
    case RecordOptions::Mode::Pc:
        break;
    }
    return recordOnFile(seconds);
}

void RecordingRun::noteMessage(qint32 msg)
{
    fileStarted_ = fileStarted_ || msg == numberOf(EngineMessageCode::RecordingOnFile);
    fileEnded_ = fileEnded_ || msg == numberOf(EngineMessageCode::RecordingOnFileStopped);
    savingFailed_ = savingFailed_ || msg == numberOf(EngineMessageCode::SavingFailed);
}

void RecordingRun::noteLog(const QString& line)
{
    if (tellsOfLosses(line))
        out_ << "log " << line.toStdString() << std::endl;
}

void RecordingRun::noteSynchronisation(qint32 status, qint32 data)
{
    out_ << "sync-status " << status << " " << data << std::endl;
    synchronised_ = synchronised_ || status == numberOf(TransferStatus::Done);
    synchronisationFailed_ = synchronisationFailed_ || status == numberOf(TransferStatus::Failed);
}

bool RecordingRun::recordOnFile(int seconds)
{
    control_.setSavingOnFile(true);
    if (!platform::pumpUntil([this] { return fileStarted_ || savingFailed_; }, kRecordingAnswerTimeout) || savingFailed_) {
        err_ << "zvhost: recording on file did not start\n";
        return false;
    }
    const bool ran = runUntilFrame(control_.currentSamples() + framesOf(seconds));
    return endFile() && ran;
}

// The live stream runs meanwhile: its counter measures the recording, and alarms are seen.
bool RecordingRun::recordIntoMemory(int seconds)
{
    if (control_.startTransmission() != 0) {
        err_ << "zvhost: the stream did not start\n";
        return false;
    }
    control_.setSavingOnZelvark(true);
    if (!control_.savingOnZelvark()) {
        err_ << "zvhost: recording into the instrument's memory did not start\n";
        return false;
    }
    return runUntilFrame(control_.currentSamples() + framesOf(seconds));
}

// The instrument counts the recording's samples from 0; once the file holds what the memory
// held, the stream goes on into it until the recording is long enough.
bool RecordingRun::recordSynchronised(int seconds)
{
    control_.setSaving(true);
    const bool settled = waitWhileMoving([this] { return synchronised_ || synchronisationFailed_ || savingFailed_; });
    if (!settled || !synchronised_) {
        err_ << "zvhost: the file was not completed from the instrument's memory\n";
        return false;
    }
    const bool ran = runUntilFrame(framesOf(seconds));
    return endFile() && ran;
}

bool RecordingRun::runUntilFrame(std::int64_t frame)
{
    if (!waitWhileMoving([this, frame] { return control_.currentSamples() >= frame || savingFailed_; })) {
        reportSamplesStopped();
        return false;
    }
    if (!savingFailed_)
        return true;
    err_ << "zvhost: saving failed\n";
    // The control is kept until the planned end, as the program keeps the window: a file that
    // can be written again by then is finished.
    if (!runOnFor(frame - control_.currentSamples()))
        reportSamplesStopped();
    return false;
}

// A failed Save that had started the instrument's recording into its memory restarts the
// acquisition, whose counter starts again from 0.
bool RecordingRun::runOnFor(std::int64_t frames)
{
    std::int64_t counted = 0;
    qint32 last = control_.currentSamples();
    return waitWhileMoving([this, frames, &counted, &last] {
        const qint32 now = control_.currentSamples();
        counted += now >= last ? now - last : now;
        last = now;
        return counted >= frames;
    });
}

void RecordingRun::reportSamplesStopped()
{
    err_ << "zvhost: the instrument's samples stopped coming\n";
}

bool RecordingRun::waitWhileMoving(const std::function<bool()>& done)
{
    qint32 seen = control_.currentSamples();
    while (!done()) {
        const auto movedOrDone = [this, &done, seen] { return done() || control_.currentSamples() != seen; };
        if (!platform::pumpUntil(movedOrDone, kStallTimeout))
            return false;
        seen = control_.currentSamples();
    }
    return true;
}

// A recording that the engine ended on a write error has no file open: the engine said what
// became of it, and the file's facts tell whether it was finished.
bool RecordingRun::endFile()
{
    if (savingFailed_)
        return false;
    fileEnded_ = false;
    control_.setSavingOnFile(false);
    const bool ended = platform::pumpUntil([this] { return fileEnded_ || savingFailed_; }, kRecordingAnswerTimeout);
    if (!ended || savingFailed_)
        err_ << "zvhost: the trace file was not finished\n";
    return ended && !savingFailed_;
}

std::int64_t RecordingRun::framesOf(int seconds)
{
    return std::int64_t{seconds} * control_.frequency();
}

}  // namespace zvhost
