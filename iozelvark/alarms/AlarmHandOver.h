#pragma once

#include "iozelvark/alarms/AlarmDetector.h"

#include <functional>

namespace iozelvark {

class EventPoster;
class Handshake;
struct EngineState;

// Hands the detected alarms to the host on the link thread: statusChange(15, sample), then
// alarmReady with the alarm's own values, then a wait for endPlotAlarm (or closing, or a
// dropped link). While a recording is saved to file each alarm is also appended to the alarm
// file, opened once per hand-over; a file that cannot be opened gives infoError(49).
class AlarmHandOver final : public AlarmSink {
public:
    // The alarm file of the current recording, as the detection uses it.
    struct AlarmFileAccess {
        std::function<bool()> open = [] { return false; };
        std::function<bool(const shared::AlarmEvent&)> append = [](const shared::AlarmEvent&) { return false; };
        std::function<void()> close = [] {};
    };

    // The alarm text lines: one begin and one end per hand-over, one write per alarm.
    struct AlarmTextAccess {
        std::function<void()> begin = [] {};
        std::function<void(const shared::AlarmEvent&)> write = [](const shared::AlarmEvent&) {};
        std::function<void()> end = [] {};
    };

    AlarmHandOver(EventPoster& poster, Handshake& handshake, const EngineState& state);

    // Set only while nothing streams.
    void setAlarmFile(AlarmFileAccess access) { file_ = std::move(access); }
    void setAlarmTexts(AlarmTextAccess access) { texts_ = std::move(access); }

    void beginHandOver() override;
    void handOver(const shared::AlarmEvent& alarm, std::int32_t sample) override;
    void endHandOver() override;

private:
    EventPoster& poster_;
    Handshake& handshake_;
    const EngineState& state_;
    AlarmFileAccess file_;
    AlarmTextAccess texts_;
    bool fileOpen_ = false;
};

}  // namespace iozelvark
