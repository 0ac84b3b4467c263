#pragma once

#include "iozelvark/alarms/AlarmLine.h"
#include "iozelvark/alarms/AlarmTextFile.h"
#include "shared/AlarmEvent.h"
#include "shared/AlarmSettingsBlock.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace iozelvark {

class EventPoster;
struct EngineState;

// The alarm lines of the live detection: the host's settings block, the recording's own
// ".alm" and "All alarms.alm". The hand-over of each second calls beginSecond, writeAlarm for
// every alarm and endSecond, on the thread of the detection; the host's thread sets the block
// and empties "All alarms.alm". Every write to and every emptying of "All alarms.alm" holds the
// process-wide lock, so lines from several controls and the bridge's clearing never mix.
class AlarmTexts {
public:
    AlarmTexts(EngineState& state, EventPoster& poster);
    AlarmTexts(const AlarmTexts&) = delete;
    AlarmTexts& operator=(const AlarmTexts&) = delete;

    void setInfoAlarmToSend(const shared::AlarmSettingsBlock& block);
    shared::AlarmSettingsBlock settings() const;

    // Opens the files for one second's alarms, while a recording is saved to file with texts
    // on; during a gap download only the recording's own file.
    void beginSecond(bool gapDownload);
    // The alarm's line to the open files; the line counter grows by one in any case.
    void writeAlarm(const shared::AlarmEvent& alarm);
    // Closes the files; sendMailReady follows unless a gap download runs.
    void endSecond();

    std::string formatAlarmLine(const shared::AlarmEvent& alarm) const;
    // The stored labels of the channel recorded in the slot; blanks for a slot without one.
    static AlarmLine::StoredLabels labelsOfSlot(EngineState& state, int slot);

    // Empties "All alarms.alm".
    void clearAllAlarmsFile() const;

private:
    std::string suffix() const;
    // The recording's ".alm", formed when it has no name yet; empty when it cannot be.
    QString recordingPath();

    EngineState& state_;
    EventPoster& poster_;

    mutable std::mutex settingsMutex_;
    shared::AlarmSettingsBlock settings_{};

    // State of the second being handed over; only the detection's thread touches it.
    bool writing_ = false;
    bool gapDownload_ = false;
    std::string suffix_;
    AlarmTextFile recordingFile_;
    AlarmTextFile allAlarmsFile_;
};

}  // namespace iozelvark
