#include "iozelvark/recording/TraceRecorder.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/export/DatFileText.h"
#include "iozelvark/naming/BcdConversion.h"
#include "iozelvark/naming/FileDate.h"
#include "iozelvark/naming/FileNames.h"
#include "iozelvark/naming/FileTime.h"
#include "iozelvark/protocol/DefaultHeader.h"
#include "iozelvark/protocol/DeviceRecords.h"
#include "iozelvark/protocol/DeviceSectors.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ModelCode.h"
#include "iozelvark/recording/GroupText.h"
#include "iozelvark/stream/StreamHooks.h"
#include "platform/time/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <system_error>
#include <utility>

namespace iozelvark {

namespace {

constexpr int kRecorderOk = 0;
constexpr int kResultNotRecording = 36;
constexpr int kResultWriteFailed = 42;
// Samples of a PC-written file start right after its header.
constexpr std::uint32_t kPolyDataSector = 64;
constexpr std::int64_t kHeaderSize = static_cast<std::int64_t>(protocol::HeaderImage::kSize);
constexpr char kRecorderFirstPart[] = "001 1";
constexpr char kFirstPartSuffix[] = " (1).trc";
constexpr qsizetype kExtensionSize = 4;

std::string localPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString decodedPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString errorText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// A folder of the user's that only the user can enter: a recording that no place under the
// root can take goes on there, never where every user reads it. Empty when none can be had.
QString privateFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QString folder = data;
    for (const QString& level : {QStringLiteral("IOZelvark"), QStringLiteral("Recordings put back")}) {
        folder += u'/' + level;
        if (!QDir().mkpath(folder) || QFileInfo(folder).ownerId() != ::getuid() || !QFile::setPermissions(folder, kOwnerOnly))
            return {};
    }
    return folder;
}

// "7.6 s (972 samples per channel)".
QString heldText(const TraceFile::Finish& done)
{
    return QStringLiteral("%1 s (%2 samples per channel)").arg(done.durationSeconds, 0, 'f', 1).arg(done.samplesPerChannel);
}

}  // namespace

TraceRecorder::TraceRecorder(Parts parts)
    : link_(parts.link), state_(parts.state), poster_(parts.poster), names_(parts.state.fileNames), clock_(parts.clock)
{
}

void TraceRecorder::installHooks(StreamHooks& hooks)
{
    hooks.appendTRCBlock = [this](StreamHooks::Block block) { return appendTRCBlock(block); };
    hooks.fillLostFrames = [this](std::int64_t frames) { fillLostFrames(frames); };
    hooks.closeTRCFile = [this] { closeTRCFile(); };
    hooks.beforeBlock = [this] { beginPartWhenDue(); };
}

void TraceRecorder::threadSavingOnFile()
{
    if (goesOnWithOpenRecording())
        return;
    const bool pagesToHost = state_.transmittingToDisplay.exchange(false);
    protocol::DeviceState& instrument = state_.instrument;
    if (state_.model == protocol::kModelWithoutStream) {
        const shared::SystemTime time = systemTimeOf(clock_.localNow());
        instrument.nameData.group = shared::NameData::makeText(kRecorderFirstPart);
        state_.startFileTime = systemTimeToFileTime(time);
        instrument.nameData.code = shared::NameData::makeText(formatFileDate(time));
        instrument.header.setStartTime(systemTimeToBCD(time));
    } else {
        protocol::readHeaderSector(link_, instrument, 0);
        protocol::readSiteSector(link_, instrument, 0);
        // A new file begins its own series, whatever part an earlier recording reached.
        instrument.nameData.group = shared::NameData::makeText(kRecorderFirstPart);
    }
    completeBuiltHeader();
    if (const shared::SystemTime start = bcdToSystemTime(instrument.header.startTime()); isValidSystemTime(start))
        state_.creationTime = systemTimeToFileTime(start);
    const QString path = buildTracePath();
    instrument.header.setSiteTitle(protocol::kSiteTitle);
    instrument.header.setNameData(instrument.nameData);
    instrument.header.setPolyDataSector(kPolyDataSector);
    if (const QString failure = openTraceFile(path); !failure.isEmpty())
        reportSaveFailed(failure);
    state_.transmittingToDisplay = pagesToHost;
}

void TraceRecorder::reportSaveFailed(const QString& reason)
{
    poster_.postSaveFailed(reason);
    poster_.post(EngineEvent::infoError(numberOf(DeviceErrorCode::FileNotCreated), 0));
}

QString TraceRecorder::unusableRoot() const
{
    const QString root = names_.pathFile();
    if (root.isEmpty())
        return QStringLiteral("no data folder is set");
    const QFileInfo folder(root);
    if (!folder.isDir() && !QDir().mkpath(root))
        return QStringLiteral("the data folder \"%1\" cannot be made").arg(root);
    if (!QFileInfo(root).isWritable())
        return QStringLiteral("the data folder \"%1\" cannot be written").arg(root);
    return {};
}

bool TraceRecorder::goesOnWithOpenRecording()
{
    const std::lock_guard lock(accessLock_);
    if (state_.savingOnFile && file_.isOpen()) {
        announceRecording(Start::GoesOn);
        return true;
    }
    finishFile();
    return false;
}

// A header the instrument did not supply names the recording's channels as the instrument's
// answer did, or as the model's defaults do, and the acquisition's start as its own, so that
// the file opens with its channel kinds and its time base.
void TraceRecorder::completeBuiltHeader()
{
    protocol::DeviceState& instrument = state_.instrument;
    if (protocol::channelTableEmpty(instrument))
        ChannelModel::buildChannelDescriptors(static_cast<std::uint16_t>(state_.kindOfChannels.load()), state_.model,
                                              instrument.header.channelTable());
    if (!isValidBcdTime(instrument.header.startTime()))
        instrument.header.setStartTime(systemTimeToBCD(fileTimeToSystemTime(state_.startFileTime)));
}

QString TraceRecorder::buildTracePath()
{
    const protocol::DeviceState& instrument = state_.instrument;
    if (instrument.programKind == protocol::kTesterProgram)
        return names_.buildNewTracePath("Test files", "Test", formatFileDate(fileTimeToSystemTime(state_.creationTime)));
    const std::string_view first = state_.defaultName ? std::string_view("Traces") : FileNames::field(instrument.nameData.alias);
    return names_.buildNewTracePath(FileNames::field(instrument.nameData.site), first, FileNames::field(instrument.nameData.code));
}

// Failures leave no file behind and recording on file as it was; they answer what stood in
// the way, naming the file.
QString TraceRecorder::openTraceFile(const QString& path)
{
    const std::lock_guard lock(accessLock_);
    if (path.isEmpty())
        return QStringLiteral("no folder for the recording file could be made under \"%1\"").arg(names_.pathFile());
    if (!file_.open(localPath(path), platform::File::Mode::CreateNew))
        return QStringLiteral("the recording file \"%1\" cannot be created (%2)").arg(path, errorText(file_.openError()));
    memoryRecordingOfSave_ = false;
    if (startEmptyFile()) {
        recordingStem_ = path.chopped(kExtensionSize);
        return {};
    }
    file_.close();
    QFile::remove(path);
    return QStringLiteral("the header of the recording file \"%1\" cannot be written").arg(path);
}

bool TraceRecorder::startEmptyFile()
{
    if (!file_.writeHeader(state_.instrument.header))
        return false;
    hooks_.clearCurrentAlarm();
    announceRecording();
    file_.setDataOffset(kHeaderSize);
    state_.dataOffset = static_cast<std::uint64_t>(kHeaderSize);
    timeBasePending_ = !olderFirmware();
    if (state_.exportTrace)
        hooks_.startLiveExport(file_.path());
    return true;
}

// A recording that goes on is announced as a synchronised saving resumed, so that the host
// keeps the traces it shows.
void TraceRecorder::announceRecording(Start start)
{
    constexpr std::int32_t kResumed = 2;
    state_.savingOnFile = true;
    poster_.post(EngineEvent::message(numberOf(EngineMessageCode::RecordingOnFile), 0));
    const bool both = state_.savingOnZelvark;
    const LinkStatusCode code = both ? LinkStatusCode::SavingOnDeviceAndFile : LinkStatusCode::SavingOnFileOnly;
    poster_.post(EngineEvent::statusChange(numberOf(code), both && start == Start::GoesOn ? kResumed : 0));
}

int TraceRecorder::appendTRCBlock(std::span<const std::uint16_t> block)
{
    std::unique_lock lock(accessLock_);
    finishWhatWaits();
    if (!state_.savingOnFile || !file_.isOpen())
        return kResultNotRecording;
    keepFileInPlace();
    if (!takeTimeBase() || !writeBlock(block)) {
        endSavingAfterFailure();
        return kResultWriteFailed;
    }
    return kRecorderOk;
}

// Zeros stand for the frames the stream lost, as they do for the lost time of older firmware,
// whose next block finds its place by the counter and fills the gap itself.
int TraceRecorder::fillLostFrames(std::int64_t frames)
{
    const std::lock_guard lock(accessLock_);
    if (!state_.savingOnFile || !file_.isOpen())
        return kResultNotRecording;
    if (olderFirmware())
        return kRecorderOk;
    if (!takeTimeBase() || writingZeros(frames * state_.channels) != kRecorderOk) {
        endSavingAfterFailure();
        return kResultWriteFailed;
    }
    return kRecorderOk;
}

// A file started while the stream had run for a while lacks the frames before its first
// block: lost samples counts them, so that its first sample is dated where it was recorded.
// Older firmware fills those frames with zeros instead and keeps lost samples at 0.
bool TraceRecorder::takeTimeBase()
{
    if (!timeBasePending_)
        return true;
    timeBasePending_ = false;
    setLostSamples(static_cast<std::uint32_t>(std::max(state_.currentSamples.load(), 0)), state_.instrument.frequency);
    return file_.writeHeader(state_.instrument.header);
}

bool TraceRecorder::olderFirmware() const
{
    return state_.model != protocol::kModelWithoutStream && state_.instrument.versionDevice < protocol::kFirstFirmwareWithBacklog;
}

// Older firmware drops the frames made while the stream is held: the block goes where the
// instrument's counter puts it in this file, over samples already held or after zeros.
bool TraceRecorder::writeBlock(std::span<const std::uint16_t> block)
{
    if (!olderFirmware())
        return file_.appendSamples(block);
    const auto lost = static_cast<std::int64_t>(static_cast<double>(state_.lostSamples));
    const std::int64_t position = std::max<std::int64_t>(state_.bytesRecorded - lost * 2 * state_.channels, 0);
    const std::int64_t held = file_.heldBytes();
    if (held > position)
        return file_.writeSamples(file_.dataOffset() + position, block);
    return writingZeros((position - held) / 2) == kRecorderOk && file_.appendSamples(block);
}

int TraceRecorder::writingZeros(std::int64_t samples)
{
    if (samples <= 0)
        return kRecorderOk;
    const bool written = file_.appendZeros(samples, [this](int code) { poster_.post(EngineEvent::message(code, 0)); });
    if (state_.exportTrace && hooks_.liveExportOpen())
        hooks_.zeroRows(samples);
    return written ? kRecorderOk : kResultWriteFailed;
}

bool TraceRecorder::partDue() const
{
    return state_.savingOnFile && file_.isOpen() && file_.size() > link_.timing().continuationLimit;
}

// A file past the limit goes on in the next part of its series, at the boundary before a block.
// The instrument learns the part's name first, in an exchange that holds the stream as any
// other does. Neither the lock nor the switch is held across it: older firmware's hold hands on
// the blocks read before it, into the part they came in.
void TraceRecorder::beginPartWhenDue()
{
    std::unique_lock lock(accessLock_);
    if (namingPart_ || !partDue())
        return;
    const GroupText next = nextGroupText(state_.instrument.header.nameData().group);
    state_.instrument.nameData.group = next.text;
    lock.unlock();
    namingPart_ = true;
    protocol::writeSiteSector(link_, state_.instrument);
    namingPart_ = false;
    lock.lock();
    if (partDue() && !newContinuationFile(next))
        endSavingAfterFailure();
}

bool TraceRecorder::newContinuationFile(const GroupText& next)
{
    const bool exporting = state_.exportTrace && hooks_.liveExportOpen();
    const std::string closedPath = file_.path();
    const TraceFile::Finish closed = finishFile(ExportAfter::GoesOn);
    state_.exportTrace = exporting;
    prepareNextPart(closed.samplesPerChannel);
    if (next.part == 2)
        renameFirstPart(QFile::decodeName(closedPath.c_str()));
    state_.instrument.header.setNameData(state_.instrument.nameData);
    return openNextPart(closed.tail, next.part);
}

// The first part of a series takes the name " (1).trc"; its text export goes with it, so that
// each ".dat" stays beside its trace.
void TraceRecorder::renameFirstPart(const QString& closedPath)
{
    QString renamed = closedPath;
    while (renamed.endsWith(' '))
        renamed.chop(1);
    renamed.chop(kExtensionSize);
    renamed += kFirstPartSuffix;
    if (!platform::File::renameNoReplace(localPath(closedPath), localPath(renamed)))
        return;
    if (QFile::exists(DatFileText::datPathOf(closedPath)))
        platform::File::renameNoReplace(DatFileText::datFileOf(closedPath), DatFileText::datFileOf(renamed));
}

void TraceRecorder::prepareNextPart(std::uint32_t closedSamples)
{
    protocol::HeaderImage& header = state_.instrument.header;
    header.setSectorsWritten(0);
    header.setFinishedFlag(0);
    setLostSamples(static_cast<std::uint32_t>(static_cast<double>(state_.lostSamples)) + closedSamples,
                   state_.instrument.frequency);
    header.setSamplesPerChannel(0);
    header.setEndTime({});
    header.setRingCapacity(0);
    header.setWrapSector(0);
}

// A part that cannot be created, or whose header cannot be written, leaves no file behind.
// The parts are named after the recording's own first file, " #2" and all, so that a series
// never meets another recording's parts.
bool TraceRecorder::openNextPart(const std::vector<std::uint16_t>& tail, std::int32_t part)
{
    const QString path = recordingStem_ + QStringLiteral(" (%1).trc").arg(part);
    if (!QDir().mkpath(QFileInfo(path).path()) || !file_.open(localPath(path), platform::File::Mode::CreateNew))
        return false;
    names_.takeTracePath(path);
    if (!file_.writeHeader(state_.instrument.header) || (!tail.empty() && !file_.appendSamples(tail))) {
        file_.close();
        QFile::remove(path);
        return false;
    }
    file_.setDataOffset(kHeaderSize);
    poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::NewFileBegun), 0));
    poster_.post(EngineEvent::message(numberOf(EngineMessageCode::ContinuationFileBegun), part));
    if (state_.exportTrace)
        hooks_.startLiveExport(file_.path());
    return true;
}

void TraceRecorder::setLostSamples(std::uint32_t lost, std::int32_t rate)
{
    state_.lostSamples = lost;
    state_.lostTime = rate != 0 ? static_cast<double>(lost) / rate : 0.0;
    state_.instrument.header.setLostSamples(lost);
}

bool TraceRecorder::startAtFrame(std::uint32_t frame)
{
    const std::lock_guard lock(accessLock_);
    timeBasePending_ = false;
    setLostSamples(frame, state_.instrument.frequency);
    if (file_.isOpen() && file_.writeHeader(state_.instrument.header))
        return true;
    endSavingAfterFailure();
    return false;
}

void TraceRecorder::closeTRCFile()
{
    const std::lock_guard lock(accessLock_);
    finishFile();
    finishWhatWaits();
}

// A file whose header cannot be written now is kept open and finished later; the recording
// that follows it goes on into a file of its own.
TraceFile::Finish TraceRecorder::finishFile(ExportAfter after, Unfinished unfinished)
{
    if (!file_.isOpen())
        return {};
    keepFileInPlace();
    const FileTime start = state_.startFileTime;
    const auto endTimeOf = [start](double seconds) { return systemTimeToBCD(secondsToSystemTime(start, seconds)); };
    TraceFile::Finish done = file_.complete(state_.instrument.header, state_.channels, state_.instrument.frequency, endTimeOf);
    if (done.headerWritten) {
        file_.close();
        poster_.post(EngineEvent::message(numberOf(EngineMessageCode::RecordingOnFileStopped), 0));
    } else {
        keepUnfinished(endTimeOf, unfinished);
    }
    if (state_.exportTrace && hooks_.liveExportOpen()) {
        hooks_.finishLiveExport(done.durationSeconds);
        state_.exportTrace = after == ExportAfter::GoesOn;
    }
    return done;
}

// A recording removed while it is written, alone or with its folder, is reachable only through
// its descriptor: it is copied back to its place, the folders made anew, and goes on there. A
// place that cannot take it sends it to the root, else to a private folder of the user's, where
// it is the user's alone; the log says where it went.
void TraceRecorder::keepFileInPlace()
{
    if (!file_.removed() || file_.path() == unplaced_)
        return;
    const QString lost = QFile::decodeName(file_.path().c_str());
    const QString name = QFileInfo(lost).fileName();
    const QString root = names_.pathFile();
    // The private folder is made only when the others fail.
    const std::function<QString()> places[] = {
        [&] { return lost; },
        [&] { return root.isEmpty() ? QString() : QDir(root).filePath(name); },
        [&] {
            const QString shelter = privateFolder();
            return shelter.isEmpty() ? QString() : QDir(shelter).filePath(name);
        },
    };
    for (std::size_t i = 0; i < std::size(places); ++i) {
        const QString place = places[i]();
        if (place.isEmpty() || !QDir().mkpath(QFileInfo(place).path()))
            continue;
        const QString free = names_.ownTracePath(place);
        if (!file_.moveContentTo(localPath(free)))
            continue;
        if (i + 1 == std::size(places))
            QFile::setPermissions(free, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString where = free == lost ? QStringLiteral("it was put back there") : QStringLiteral("it goes on in \"%1\"").arg(free);
        poster_.postLog(QStringLiteral("The recording \"%1\" was removed while it was written: %2").arg(lost, where), 0);
        poster_.postLog(QStringLiteral("The files that stood beside it, its alarm file among them, are not put back"), 0);
        poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::NewFileBegun), 0));
        return;
    }
    unplaced_ = file_.path();
    poster_.postLog(QStringLiteral("The recording \"%1\" was removed while it was written and no folder can take it: "
                                   "what it holds is lost when it ends").arg(lost), 0);
}

void TraceRecorder::stopSavingOnFile()
{
    state_.savingOnFile = false;
    closeTRCFile();
    postStateOfSaving();
}

void TraceRecorder::keepUnfinished(const TraceFile::EndTimeOf& endTimeOf, Unfinished unfinished)
{
    const QString reason = QStringLiteral("the recording file \"%1\" cannot be finished now (%2)")
                               .arg(decodedPath(file_.path()), errorText(file_.writeError()));
    unfinished_.keep(file_, state_.instrument.header, state_.channels, state_.instrument.frequency, endTimeOf);
    if (unfinished == Unfinished::Reported)
        poster_.postSaveFailed(reason + QStringLiteral(": it is finished once it can be written"));
}

void TraceRecorder::finishWhatWaits()
{
    if (!unfinished_.empty())
        reportAnswered(unfinished_.finishWhatCan());
}

void TraceRecorder::closeUnfinished()
{
    const std::lock_guard lock(accessLock_);
    if (!unfinished_.empty())
        reportAnswered(unfinished_.closeAll());
}

// The header of a file left unfinished still counts only what it counted as the file began.
void TraceRecorder::reportAnswered(const std::vector<UnfinishedTraces::Finished>& answered)
{
    for (const UnfinishedTraces::Finished& file : answered) {
        const QString path = decodedPath(file.path);
        if (file.finish.headerWritten)
            poster_.postLog(QStringLiteral("The recording file \"%1\" is finished: it holds %2").arg(path, heldText(file.finish)), 0);
        else
            poster_.postLog(QStringLiteral("The recording file \"%1\" cannot be finished (%2): it holds %3, which its header does not count")
                                .arg(path, errorText(file.writeError), heldText(file.finish)), 0);
    }
}

// What stood in the way of the open file, or of the next part that could not be made.
QString TraceRecorder::writeFailure() const
{
    const QString path = decodedPath(file_.path());
    if (file_.isOpen())
        return QStringLiteral("the recording file \"%1\" cannot be written (%2)").arg(path, errorText(file_.writeError()));
    const int error = file_.openError() != 0 ? file_.openError() : file_.writeError();
    return QStringLiteral("the next part \"%1\" of the recording cannot be made (%2); the parts before it are finished")
        .arg(path, error != 0 ? errorText(error) : QStringLiteral("its folder cannot be made"));
}

// Saving ends as after a Save whose file cannot be made: the reason and what the file holds in
// the log, message 14, and whatever else the Save started ends; the stream goes on.
void TraceRecorder::endSavingAfterFailure()
{
    state_.savingOnFile = false;
    QString reason = writeFailure();
    const bool wasOpen = file_.isOpen();
    const TraceFile::Finish done = finishFile(ExportAfter::Ends, Unfinished::Quiet);
    if (wasOpen)
        reason += done.headerWritten ? QStringLiteral(": it holds %1 and is finished").arg(heldText(done))
                                     : QStringLiteral(": it holds %1 and is finished once it can be written").arg(heldText(done));
    poster_.postSaveFailed(reason);
    // Only a next part that could not be made is a file not created.
    if (!wasOpen)
        poster_.post(EngineEvent::infoError(numberOf(DeviceErrorCode::FileNotCreated), 0));
    postStateOfSaving();
    if (std::exchange(memoryRecordingOfSave_, false))
        hooks_.endMemoryRecordingOfSave();
}

void TraceRecorder::postStateOfSaving()
{
    if (state_.savingOnZelvark)
        poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::SavingOnDeviceOnly), 0));
    else
        poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::AcquiringNotSaving), 1));
}

}  // namespace iozelvark
