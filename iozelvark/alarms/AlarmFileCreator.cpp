/*
 * Makes the alarm file for a recording that has alarm channels. threadCreateAlarmFile takes the
 * start time from the instrument's header, builds the path and stops if that file exists.
 * Otherwise createNew reads the status block and the thresholds, creationRecord gathers everything
 * into one AlarmFileCreation, and AlarmFileHeader writes it. The order matters, because
 * creationRecord only copies what the earlier steps left in the engine state, the tables and
 * startTime_.
 */
#include "iozelvark/alarms/AlarmFileCreator.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/alarms/AlarmFile.h"
#include "iozelvark/alarms/ThresholdExchange.h"
#include "iozelvark/alarms/ThresholdTables.h"
#include "iozelvark/control/EngineEvent.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/link/StatusReader.h"
#include "iozelvark/naming/BcdConversion.h"
#include "iozelvark/naming/FileNames.h"
#include "iozelvark/protocol/DeviceSectors.h"
#include "iozelvark/protocol/ResultCode.h"
#include "platform/files/File.h"
#include "platform/time/Clock.h"

#include <algorithm>

namespace iozelvark {

namespace {

constexpr int kHeaderPartition = 0;

// Indexes into the status block's words; the enum is unscoped so that they work as subscripts
// without a cast.
enum StatusWord : std::size_t { Rate = 2, ActiveModules = 12, Site = 14 };

constexpr std::string_view kAlarmsWord = "Alarms";

}  // namespace

AlarmFileCreator::AlarmFileCreator(const Parts& parts) : parts_(parts) {}

void AlarmFileCreator::threadCreateAlarmFile()
{
    EngineState& state = parts_.state;
    if (state.maxAlarms == 0)
        return;
    // After a failed read the job ends with an error event, and instrumentStart_ keeps the value
    // of the previous creation.
    if (protocol::readHeaderSector(parts_.link, state.instrument, kHeaderPartition) != protocol::kResultOk) {
        parts_.poster.post(EngineEvent::infoError(numberOf(DeviceErrorCode::WrongReply), 0));
        return;
    }
    startTime_ = bcdToSystemTime(state.instrument.header.startTime());
    // A date that is not valid gives 0, the same value as before any creation; startTime_ then
    // keeps the fields as converted.
    instrumentStart_ = isValidSystemTime(startTime_) ? systemTimeToFileTime(startTime_) : 0;
    // A real date also gets its day of the week.
    if (instrumentStart_ != 0)
        startTime_ = fileTimeToSystemTime(instrumentStart_);

    // Held to the end of the job, so that the replay cannot work on the file while it is being
    // made. The shared handle may still be open on an earlier file, and AlarmFile::open() would
    // keep it, hence the close.
    const std::lock_guard guard(parts_.file.lock());
    parts_.file.close();
    const QString path = buildPath();
    if (path.isEmpty())
        return;
    // Opened only to learn whether the file is there. An existing recording's file must not reach
    // createNew, which opens the path with CreateAlways.
    platform::File existing;
    if (existing.open(path.toStdString(), platform::File::Mode::OpenExisting)) {
        existing.close();
        parts_.poster.post(EngineEvent::statusChange(numberOf(LinkStatusCode::AlarmFileExists), 1));
        return;
    }
    createNew(path);
}

// "Alarms" or the alias, then the recording's date text, in the site folder.
QString AlarmFileCreator::buildPath()
{
    const protocol::DeviceState& instrument = parts_.state.instrument;
    const std::string_view first = parts_.state.defaultName ? kAlarmsWord : FileNames::field(instrument.nameData.alias);
    return parts_.state.fileNames.buildFilePath(FileNames::kAlarmFile, FileNames::field(instrument.nameData.site), first,
                                                FileNames::field(instrument.nameData.code));
}

void AlarmFileCreator::createNew(const QString& path)
{
    // Supplies the rate, the site number and the module count that creationRecord copies, so it
    // comes before the record is built. If the thresholds cannot be read, no file is made.
    parts_.status.readStatusBlock();
    if (!parts_.exchange.readThreshold(parts_.state.moduleLinked))
        return;
    if (AlarmFileHeader::writeAlarmFileHeader(creationRecord(path)) == AlarmFileHeader::kWritten)
        parts_.poster.post(EngineEvent::statusChange(numberOf(LinkStatusCode::NewFileBegun), 1));
}

AlarmFileCreation AlarmFileCreator::creationRecord(const QString& path) const
{
    const EngineState& state = parts_.state;
    const protocol::DeviceState& instrument = state.instrument;
    AlarmFileCreation creation;
    creation.path = path.toStdString();
    creation.name = state.fileNames.alarmFileName().toLatin1().toStdString();
    // Keeps the low byte of each part, so 258 becomes 2. One byte is written per part, so
    // containerVersion may not have more parts than the four bytes of programVersion.
    std::ranges::transform(state.containerVersion, creation.programVersion.begin(),
                           [](std::int16_t part) { return static_cast<std::uint8_t>(part & 0xFF); });
    creation.creationTime = systemTimeOf(parts_.clock.localNow());
    creation.startTime = startTime_;
    const std::string serial = instrument.header.serialNumber();
    // A longer serial is cut to the field; a shorter one leaves zeros behind it.
    std::copy_n(serial.begin(), std::min(serial.size(), creation.serial.size()), creation.serial.begin());
    creation.versionText = instrument.versionStr;
    creation.site = instrument.nameData;
    creation.sampleRate = instrument.statusBlock.words[Rate];
    creation.siteNumber = instrument.statusBlock.words[Site];
    creation.moduleCount = instrument.statusBlock.words[ActiveModules];
    creation.channelCount = state.maxAlarms;
    fillThresholds(creation);
    return creation;
}

// With the radio off only the first entries and the local table count; with it on, the linked
// module's rows and the tables from the linked module on. Modules past 64 stay zero.
void AlarmFileCreator::fillThresholds(AlarmFileCreation& creation) const
{
    const std::optional<int> row = parts_.state.radio ? linkedRow() : std::optional<int>(0);
    // With the radio on and no valid linked module, the masks and maxima stay 0 and the thresholds
    // empty, and the file is still written.
    if (!row)
        return;
    creation.masks = parts_.tables.maskRow(*row);
    creation.maxima = parts_.tables.maximumRow(*row);
    // With module 63 linked and 4 modules active, the loop starts at row 62 and adds two tables
    // before it meets the limit of 64; thresholdBytes fills the other two modules with zeros.
    for (int module = *row; module < *row + creation.moduleCount && module < ThresholdTables::kModules; ++module) {
        const ThresholdTables::Table table = parts_.tables.table(module);
        creation.thresholds.insert(creation.thresholds.end(), table.begin(), table.end());
    }
}

std::optional<int> AlarmFileCreator::linkedRow() const
{
    return ThresholdTables::indexOf(parts_.state.moduleLinked);
}

}  // namespace iozelvark
