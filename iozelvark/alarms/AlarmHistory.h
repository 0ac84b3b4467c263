#pragma once

#include "iozelvark/alarms/AlarmMinuteRecords.h"
#include "iozelvark/alarms/InstrumentAlarmMemory.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace iozelvark {

namespace protocol {
class Link;
}
class AlarmCounters;
class AlarmHistoryTimer;
class AlarmTexts;
class EventPoster;
class Handshake;
class ThresholdTables;
struct EngineState;
struct StreamHooks;

// The alarm history: the alarms the instrument kept in its own memory become minute records of
// the recording's alarm file, the counters the host shows, alarm events and a report in the
// recording's ".alm". Its passes run on the link thread, only while the history is enabled.
class AlarmHistory {
public:
    struct Parts {
        protocol::Link& link;
        EngineState& state;
        EventPoster& poster;
        Handshake& handshake;
        const ThresholdTables& tables;
        AlarmCounters& counters;
        AlarmTexts& texts;
        AlarmHistoryTimer& timer;
    };
    using Record = AlarmMinuteRecords::Record;

    // Length of the events of the several-modules history.
    static constexpr double kMinuteSeconds = 60.0;

    explicit AlarmHistory(const Parts& parts);

    // Adds the start of acquisition and the reader's end to the stream's hooks, after what the
    // detection put there. Only while nothing streams.
    void installHooks(StreamHooks& hooks);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_.load(); }

    // The start of acquisition: the timer killed, the counters cleared, and the linked
    // module's counters read; a failed reading does not stop the start.
    void prepareAlarms();
    // The reader's end: one more pass while the timer is armed.
    void runAlarmHistory();

    // One pass, inside a pause of live transmission.
    void processAlarmMinutes();

private:
    struct Slot {
        int module = 0;
        int slot = 0;
    };

    void networkHistory();
    void moduleHistory();
    // The alarm events of the network's newest record, when it is newer than the previous one.
    void fireNetworkAlarms(const Record& newest);
    // The newest record becomes the current one and the records newer than the alarm file's
    // last one go into it, with the report; then the previous record takes the current one.
    void storeRecords(const std::vector<Record>& records);
    void writeReport(const AlarmMinuteRecords::Appended& appended) const;
    std::vector<Record> networkRecords(const std::vector<std::uint16_t>& words) const;
    std::vector<Record> offLineRecords(const std::vector<InstrumentAlarmMemory::Entry>& entries) const;
    // Alarm channels in record order: each module's set mask bits 0..5 in slot order.
    std::vector<Slot> alarmSlots() const;
    std::uint16_t maskOf(int module) const;
    int activeModules() const;
    std::string channelName(int slot) const;

    Parts parts_;
    std::atomic<bool> enabled_{false};
};

}  // namespace iozelvark
