#pragma once

#include "iozelvark/alarms/AlarmDetector.h"
#include "iozelvark/alarms/AlarmHandOver.h"

#include <cstdint>
#include <span>

namespace iozelvark {

class ChannelModel;
class ThresholdTables;
struct EngineState;

// The live detection of one control on its link thread: each block the stream hands on is
// checked against a copy of the local thresholds taken at the block's start.
class LiveAlarms {
public:
    LiveAlarms(const ThresholdTables& tables, const EngineState& state, const ChannelModel& channels, AlarmHandOver& handOver);

    // The stream's hook; always 0, the reader goes on.
    int detectAlarms(std::span<const std::uint16_t> block);
    // The start of an acquisition: counters, pending flags and the current alarm.
    void prepareAlarms() { detector_.reset(); }
    // A new trace file: the current alarm's start, total and peak, and the pending flag.
    void clearCurrentAlarm() { detector_.clearCurrentAlarm(); }
    const AlarmDetector& detector() const { return detector_; }

private:
    const ThresholdTables& tables_;
    const EngineState& state_;
    const ChannelModel& channels_;
    AlarmHandOver& handOver_;
    AlarmDetector detector_;
};

}  // namespace iozelvark
