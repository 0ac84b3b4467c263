/*
 * Implements the control's property accessors and the stream switches behind them. Plain getters
 * read the shared state_, and simple setters store into it. Setters that touch the instrument hand
 * their work to jobs, either waiting for the outcome or queueing it on the link thread and telling
 * the host through posted events. One stream feeds both the display and the file, so turning one
 * off stops the stream only if the other is off too. Jobs that start or stop the stream run
 * outside the pause bracket, as the bracket is meant for work done while the stream goes on.
 */
#include "iozelvark/IOZelvark.h"

#include "iozelvark/AnsiText.h"
#include "iozelvark/CodeSets.h"
#include "iozelvark/naming/FileNames.h"
#include "iozelvark/protocol/ModelCode.h"
#include "iozelvark/protocol/StreamPauseBracket.h"
#include "platform/time/Clock.h"
#include "shared/Windows1252.h"

// The control's properties; its methods, events and life are in IOZelvark.cpp.

namespace iozelvark {

qint32 IOZelvark::ErrorNumber() const
{
    return 0;
}

QString IOZelvark::ErrorDescription() const
{
    return {};
}

qint32 IOZelvark::IndexUSB() const
{
    return state_.indexUSB;
}

bool IOZelvark::linked() const
{
    return state_.linked;
}

QString IOZelvark::serialNumber() const
{
    return fromAnsi(state_.instrument.serialNumber);
}

QString IOZelvark::versionStr() const
{
    return fromAnsi(state_.instrument.versionStr);
}

qint32 IOZelvark::maxAlarms() const
{
    constexpr std::uint16_t kMostAlarmLevels = 6;
    const std::uint16_t levels = state_.maxAlarms;
    // A count above the limit is treated as unusable and reported as 0, not cut down to the limit:
    // 6 gives 6, 7 gives 0.
    return levels > kMostAlarmLevels ? 0 : levels;
}

qint32 IOZelvark::frequency()
{
    // A rate of 0 means none has been set. The first read then applies the default through the
    // normal setter, so reading this property can start a settings job.
    if (state_.instrument.frequency == 0)
        setFrequency(InstrumentSettings::kDefaultRate);
    // Read again from the state, so the caller gets what the setting left there and not simply the
    // default constant.
    return state_.instrument.frequency;
}

void IOZelvark::setFrequency(qint32 hz)
{
    runDurationSetting([this, hz] { return settings_.setFrequency(hz); });
}

qint16 IOZelvark::kindOfChannels() const
{
    return state_.kindOfChannels;
}

void IOZelvark::setKindOfChannels(qint16 mask)
{
    constexpr qint16 kHighestMask = 15;
    // The mask must have at least one of its four low bits set and no others, so 1 to 15 pass.
    // Anything else is dropped without an event. The check also makes the cast to an unsigned type
    // below harmless.
    if (mask < 1 || mask > kHighestMask)
        return;
    // The three steps share one job and their order counts: the mask is set, the calibration is
    // redone for it, and only then is the memory duration read, so that it reflects the new
    // channels.
    runSynchronous([this, mask] {
        settings_.setKindOfChannels(mask);
        channelModel_.setCalibration(static_cast<std::uint16_t>(mask), state_.model, state_.instrument.header.channelTable());
        return JobOutcome{0, {status_.readMemoryDuration()}};
    });
}

QString IOZelvark::alias() const
{
    return fromAnsi(FileNames::field(state_.instrument.nameData.alias));
}

void IOZelvark::setAlias(const QString& alias)
{
    const QByteArray text = shared::Windows1252::encode(alias);
    // The view points into text, which is captured by reference. This holds only as long as
    // runSetting finishes the work before it returns; a queued version would have to own the
    // bytes.
    runSetting([this, &text] { settings_.setAlias(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))); });
}

bool IOZelvark::radio() const
{
    return state_.radio;
}

void IOZelvark::setRadio(bool on)
{
    runSetting([this, on] { settings_.setRadio(on); });
}

qint32 IOZelvark::siteNumber() const
{
    return state_.siteNumber;
}

void IOZelvark::setSiteNumber(qint32 site)
{
    runSetting([this, site] { settings_.setSiteNumber(site); });
}

qint32 IOZelvark::siteNumberTotal() const
{
    return state_.siteNumberTotal;
}

bool IOZelvark::savingOnFile() const
{
    return state_.savingOnFile;
}

void IOZelvark::setSavingOnFile(bool flag)
{
    // Saving to file needs a running acquisition; without one the request is ignored and no event
    // is posted.
    if (!state_.acquiring)
        return;
    poster_.post(EngineEvent::message(numberOf(EngineMessageCode::LongOperationStarts), 0));
    if (!flag) {
        // With the display still on, the stream has to keep running and only the recorder is
        // stopped. The stop is merely queued here, so the caller does not wait for it.
        if (!state_.transmittingToDisplay)
            stopTransmission(true);
        // Blocks the reader holds for the stream's pace belong to the file: saving ends on the
        // link thread, after them.
        const bool queued = linkThread_.enqueue(
            [this] {
                streamReader_.settleHeldBlocks();
                traceRecorder_.stopSavingOnFile();
            },
            LinkThread::Bracket::OutsidePause);
        // With no job to end the saving, the flag is cleared here, so that the property does not
        // go on reading true.
        if (!queued)
            state_.savingOnFile = false;
        return;
    }
    // The file needs the stream, so its start is queued ahead of the recorder job. The stream may
    // have been started by the time the job runs, hence the variant that starts only when nothing
    // is transmitting.
    if (!streamReader_.transmitting())
        linkThread_.enqueue([this] { streamReader_.startUnlessTransmitting(); }, LinkThread::Bracket::OutsidePause);
    // If the recorder job cannot be queued, the flag is taken back and the host hears of it
    // through infoError.
    if (!linkThread_.enqueue([this] { traceRecorder_.threadSavingOnFile(); })) {
        state_.savingOnFile = false;
        poster_.post(EngineEvent::infoError(numberOf(DeviceErrorCode::ThreadNotStarted), 0));
    }
}

bool IOZelvark::savingOnZelvark() const
{
    return state_.savingOnZelvark;
}

bool IOZelvark::joinedRecording() const
{
    return state_.joinedRecording;
}

void IOZelvark::setSavingOnZelvark(bool flag)
{
    recordingSetters_.setSavingOnZelvark(flag);
}

qint32 IOZelvark::channels() const
{
    return state_.channels;
}

qint32 IOZelvark::duration() const
{
    return state_.duration;
}

QString IOZelvark::site() const
{
    return fromAnsi(FileNames::field(state_.instrument.nameData.site));
}

void IOZelvark::setSite(const QString& site)
{
    const QByteArray text = shared::Windows1252::encode(site);
    runSetting([this, &text] { settings_.setSite(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))); });
}

bool IOZelvark::acquiring() const
{
    return state_.acquiring;
}

void IOZelvark::setAcquiring(bool flag)
{
    poster_.post(EngineEvent::message(numberOf(EngineMessageCode::LongOperationStarts), 0));
    if (!flag) {
        // The request is made before the job is queued, so the reader learns of the stop without
        // waiting for its turn in the queue.
        streamReader_.requestStop();
        enqueueOrReport([this] { acquisition_.threadStopAcquire(); });
    } else if (state_.model != protocol::kModelWithoutStream) {
        // The time is taken here, when the host asks, and carried into the job, so a wait in the
        // queue does not shift the start time.
        enqueueOrReport([this, now = clock_.localNow()] { acquisition_.threadStartAcquire(now); });
    }
}

// Jobs that start or end the stream run at a block boundary, outside the bracket.
void IOZelvark::enqueueOrReport(LinkThread::Work work)
{
    if (linkThread_.enqueue(std::move(work), LinkThread::Bracket::OutsidePause))
        return;
    // No job will settle the flag now, so it drops to false for a failed start and a failed stop
    // alike.
    state_.acquiring = false;
    poster_.post(EngineEvent::infoError(numberOf(DeviceErrorCode::ThreadNotStarted), 0));
}

// The stream's hooks belong to the link thread; an export that opens on another thread hands
// the change over to it.
void IOZelvark::wantLiveRows(bool wanted)
{
    // An empty sink means that no rows are wanted, so switching off replaces the hook instead of
    // adding a flag to test.
    LinkThread::Work install = [this, wanted] {
        streamHooks_.liveRows = wanted ? TracePages::RowSink([this](const std::string& row) { liveExport_.writeRow(row); })
                                       : TracePages::RowSink();
    };
    // On the link thread the change takes effect at once; from elsewhere it holds only after the
    // queued job has run.
    if (linkThread_.onLinkThread())
        install();
    else
        linkThread_.enqueue(std::move(install), LinkThread::Bracket::OutsidePause);
}

void IOZelvark::runInBracket(LinkThread::Bracket bracket, const LinkThread::Work& work)
{
    // The pause object is named so that it lives until the end of this block: the stream is held
    // while the work runs and released on return, also if the work throws. Without a running
    // stream there is nothing to pause.
    if (bracket == LinkThread::Bracket::InsidePause && streamReader_.transmitting()) {
        const protocol::StreamPauseBracket pause(link_);
        work();
        return;
    }
    work();
}

qint32 IOZelvark::statusLink() const
{
    return state_.statusLink();
}

qint32 IOZelvark::activeModules() const
{
    const qint32 modules = state_.activeModules;
    // A state of 0 is reported as 1, so callers always see at least one module; 3 stays 3.
    return modules == 0 ? 1 : modules;
}

qint32 IOZelvark::moduleLinked() const
{
    return state_.moduleLinked;
}

bool IOZelvark::transmittingToDisplay() const
{
    return state_.transmittingToDisplay;
}

void IOZelvark::setTransmittingToDisplay(bool flag)
{
    if (flag) {
        postLog(QStringLiteral("SetTransmittingToDisplay: True"), 1);
        // The stream is started only when an acquisition runs and nothing transmits yet, for
        // example when the file already keeps it going. Otherwise just the flag and the event
        // follow.
        if (state_.acquiring && !streamReader_.transmitting()) {
            // The Italian log texts say "calling" and "after", marking both sides of the wait.
            postLog(QStringLiteral("Chiamo startTransmission()"), 1);
            // The wait pumps the host's events, which can ask for the same start again.
            runSynchronous([this] { return JobOutcome{streamReader_.startUnlessTransmitting(), {}}; },
                           LinkThread::Bracket::OutsidePause);
            postLog(QStringLiteral("dopo startTransmission()"), 1);
        }
        state_.transmittingToDisplay = true;
        poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::PagesToHost), 1));
        return;
    }
    postLog(QStringLiteral("SetTransmittingToDisplay: False"), 1);
    if (state_.acquiring && streamReader_.transmitting()) {
        state_.transmittingToDisplay = false;
        // A file being saved still needs the blocks, so the stream goes on and only the pages to
        // the host end.
        if (!state_.savingOnFile)
            stopTransmission(true);
        poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::NoPagesToHost), 0));
    }
}

qint32 IOZelvark::startTransmission()
{
    return runSynchronous([this] { return JobOutcome{streamReader_.startTransmission(), {}}; },
                          LinkThread::Bracket::OutsidePause)
        .result;
}

// Stops the stream either by waiting or by queueing. Both ways post the result through infoError,
// including 0 for success.
qint32 IOZelvark::stopTransmission(bool asThread)
{
    streamReader_.requestStop();
    if (!asThread) {
        const qint32 result = runSynchronous([this] { return JobOutcome{streamReader_.stopTransmission(), {}}; },
                                             LinkThread::Bracket::OutsidePause)
                                  .result;
        poster_.post(EngineEvent::infoError(result, 0));
        return result;
    }
    const bool queued = linkThread_.enqueue([this] { streamReader_.stopTransmission(); }, LinkThread::Bracket::OutsidePause);
    // In this form 0 says only that the stop was queued, not that the stream has ended.
    const qint32 result = queued ? 0 : numberOf(DeviceErrorCode::ThreadNotStarted);
    poster_.post(EngineEvent::infoError(result, 0));
    return result;
}

qint32 IOZelvark::sizeSlot() const
{
    return state_.sizeSlot;
}

qint32 IOZelvark::currentSamples() const
{
    return state_.currentSamples;
}

bool IOZelvark::saving() const
{
    // True only when both recordings run; one alone reads as false.
    return state_.savingOnFile && state_.savingOnZelvark;
}

void IOZelvark::setSaving(bool value)
{
    synchronisedSaving_.setSaving(value);
}

bool IOZelvark::exportTrace() const
{
    return state_.exportTrace;
}

void IOZelvark::setExportTrace(bool exportTrace)
{
    state_.exportTrace = exportTrace;
}

double IOZelvark::totalLengthTime() const
{
    return state_.totalLengthTime;
}

QString IOZelvark::code() const
{
    return fromAnsi(FileNames::field(state_.instrument.nameData.code));
}

QString IOZelvark::group() const
{
    return fromAnsi(FileNames::field(state_.instrument.nameData.group));
}

bool IOZelvark::defaultName() const
{
    return state_.defaultName;
}

void IOZelvark::setDefaultName(bool defaultName)
{
    state_.defaultName = defaultName;
}

qint32 IOZelvark::samplesForPage() const
{
    return state_.samplesForPage;
}

void IOZelvark::setSamplesForPage(qint32 samplesForPage)
{
    // Zero and negative values are ignored and the previous page size stays.
    if (samplesForPage > 0)
        state_.samplesForPage = samplesForPage;
}

qint32 IOZelvark::pixelForPage() const
{
    return state_.pixelForPage;
}

void IOZelvark::setPixelForPage(qint32 pixelForPage)
{
    if (pixelForPage > 0)
        state_.pixelForPage = pixelForPage;
}

QString IOZelvark::firmwareStr() const
{
    return fromAnsi(state_.instrument.firmwareStr);
}

qint32 IOZelvark::versionDevice() const
{
    return state_.instrument.versionDevice;
}

qint16 IOZelvark::device() const
{
    return state_.model;
}

qint32 IOZelvark::implementations() const
{
    return state_.implementations;
}

void IOZelvark::setImplementations(qint32 implementations)
{
    state_.implementations = implementations;
}

double IOZelvark::lostSamples() const
{
    return state_.lostSamples;
}

double IOZelvark::lostTime() const
{
    return state_.lostTime;
}

QString IOZelvark::pathFile() const
{
    return state_.fileNames.pathFile();
}

void IOZelvark::setPathFile(const QString& path)
{
    // Stored in the same object from which fileNameALM, partPath and nameTRC read.
    state_.fileNames.setPathFile(path);
}

QString IOZelvark::fileNameALM() const
{
    return state_.fileNames.fileNameALM();
}

QString IOZelvark::partPath() const
{
    return state_.fileNames.partPath();
}

QString IOZelvark::nameTRC() const
{
    return state_.fileNames.nameTRC();
}

}  // namespace iozelvark
