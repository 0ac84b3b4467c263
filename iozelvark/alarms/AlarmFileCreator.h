#pragma once

#include "iozelvark/alarms/AlarmFileHeader.h"
#include "iozelvark/naming/FileTime.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>

namespace platform {
class Clock;
}

namespace iozelvark {

namespace protocol {
class Link;
}
class AlarmFile;
class EventPoster;
class StatusReader;
class ThresholdExchange;
class ThresholdTables;
struct EngineState;

// threadCreateAlarmFile: the alarm file of a recording that starts with thresholds active, made
// as a job on the link thread. statusChange(21, 1) tells the host that a file was made and
// statusChange(22, 1) that it was there already.
class AlarmFileCreator {
public:
    struct Parts {
        protocol::Link& link;
        EngineState& state;
        EventPoster& poster;
        StatusReader& status;
        ThresholdExchange& exchange;
        const ThresholdTables& tables;
        AlarmFile& file;
        const platform::Clock& clock;
    };

    explicit AlarmFileCreator(const Parts& parts);

    // Only on the link thread.
    void threadCreateAlarmFile();

    // The start of the instrument's recording, from its header at the last creation; 0 before.
    FileTime instrumentStart() const { return instrumentStart_.load(); }

private:
    QString buildPath();
    void createNew(const QString& path);
    AlarmFileCreation creationRecord(const QString& path) const;
    void fillThresholds(AlarmFileCreation& creation) const;
    // The linked module's 0-based row, or none outside 1..64.
    std::optional<int> linkedRow() const;

    Parts parts_;
    std::atomic<FileTime> instrumentStart_{0};
    shared::SystemTime startTime_{};
};

}  // namespace iozelvark
