/*
 * Turns the alarms of one second into text lines and writes them to the recording's file and to
 * the file shared by all recordings. Opening a second fixes whether and where its lines go, each
 * alarm then adds a line, and closing it posts the mail event. The settings block is read and
 * replaced from different threads, so every access to it takes the settings mutex. The line
 * counter lives inside that block.
 */
#include "iozelvark/alarms/AlarmTexts.h"

#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/naming/TimeTexts.h"
#include "platform/sync/AllAlarmsLock.h"

#include <algorithm>

namespace iozelvark {

namespace {

constexpr std::int32_t kTextsMailEvent = 1;
constexpr std::size_t kTextsDescriptorSize = 32;
constexpr char kLineEnd[] = "\r\n";

}  // namespace

AlarmTexts::AlarmTexts(EngineState& state, EventPoster& poster)
    : state_(state)
    , poster_(poster)
{
}

void AlarmTexts::setInfoAlarmToSend(const shared::AlarmSettingsBlock& block)
{
    const std::lock_guard guard(settingsMutex_);
    settings_ = block;
}

shared::AlarmSettingsBlock AlarmTexts::settings() const
{
    const std::lock_guard guard(settingsMutex_);
    return settings_;
}

void AlarmTexts::beginSecond(bool gapDownload)
{
    // Decided once per second, so a settings change in between cannot leave files half handled.
    writing_ = state_.savingOnFile && settings().writeTexts != 0;
    gapDownload_ = gapDownload;
    if (!writing_)
        return;
    recordingFile_.open(recordingPath());
    if (gapDownload_)
        return;
    // Built once for all lines of the second; a gap download returns earlier because only the
    // shared file carries the suffix.
    suffix_ = suffix();
    allAlarmsFile_.open(state_.fileNames.fileNameALM());
}

void AlarmTexts::writeAlarm(const shared::AlarmEvent& alarm)
{
    if (!writing_)
        return;
    const std::string line = formatAlarmLine(alarm);
    // The result is not used: if the file could not be opened or written, the alarm still counts
    // below.
    recordingFile_.write(line + kLineEnd);
    if (!gapDownload_ && allAlarmsFile_.isOpen()) {
        const std::string text = line + ' ' + suffix_ + kLineEnd;
        // The text is complete before the lock is taken, so other writers wait only for the write
        // itself.
        const std::lock_guard guard(platform::allAlarmsLock());
        allAlarmsFile_.write(text);
    }
    const std::lock_guard guard(settingsMutex_);
    // Setting a new block replaces this count with the one the block brings.
    ++settings_.lineCounter;
}

void AlarmTexts::endSecond()
{
    if (!writing_)
        return;
    writing_ = false;
    recordingFile_.close();
    if (gapDownload_)
        return;
    allAlarmsFile_.close();
    // Posted after both files are closed, and also for a second in which no alarm was written.
    poster_.post(EngineEvent::sendMailReady(kTextsMailEvent, settings().lineCounter));
}

std::string AlarmTexts::formatAlarmLine(const shared::AlarmEvent& alarm) const
{
    // One copy serves both the date and the time, so they cannot come from different starts.
    const FileTime start = state_.startFileTime;
    return AlarmLine::formatAlarmLine(getDateFromStart(start, alarm.start), getTimeFromStart(start, alarm.start),
                                      labelsOfSlot(state_, alarm.channel), alarm.peak);
}

AlarmLine::StoredLabels AlarmTexts::labelsOfSlot(EngineState& state, int slot)
{
    const auto mask = static_cast<std::uint16_t>(state.kindOfChannels.load());
    const std::int32_t descriptor = ChannelModel::plot2Read(mask, slot);
    const auto table = state.instrument.header.channelTable();
    AlarmLine::StoredLabels labels{};
    labels.fill(' ');
    // The whole descriptor must lie inside the table: descriptor 2 needs 96 bytes and is copied
    // from offset 64. A negative descriptor fails the first test and leaves the blanks.
    if (descriptor >= 0 && static_cast<std::size_t>(descriptor + 1) * kTextsDescriptorSize <= table.size())
        std::copy_n(table.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(descriptor) * kTextsDescriptorSize),
                    labels.size(), labels.begin());
    return labels;
}

void AlarmTexts::clearAllAlarmsFile() const
{
    const QString path = state_.fileNames.fileNameALM();
    const std::lock_guard guard(platform::allAlarmsLock());
    AlarmTextFile::recreateEmpty(path);
}

QString AlarmTexts::recordingPath()
{
    FileNames& names = state_.fileNames;
    // The path is built only while there is none, so later seconds go on in the same file.
    if (names.alarmTextPath().isEmpty()) {
        const shared::NameData& words = state_.instrument.nameData;
        names.buildFilePath(FileNames::kAlarmTextFile, FileNames::field(words.site),
                            state_.defaultName ? std::string_view("Events") : FileNames::field(words.alias),
                            FileNames::field(words.code));
    }
    return names.alarmTextPath();
}

std::string AlarmTexts::suffix() const
{
    return AlarmLine::lineSuffix(state_.instrument.serialNumber, state_.instrument.nameData);
}

}  // namespace iozelvark
