#pragma once

#include "iozelvark/alarms/ChannelAlarmState.h"
#include "iozelvark/alarms/ThresholdTables.h"
#include "iozelvark/channels/ChannelModel.h"
#include "shared/AlarmEvent.h"

#include <array>
#include <cstdint>
#include <span>

namespace iozelvark {

// Where the detection hands its alarms: at each whole second with alarms pending, one begin,
// then each alarm in the order of its frame position, then one end.
class AlarmSink {
public:
    virtual ~AlarmSink() = default;
    virtual void beginHandOver() = 0;
    // sample: the sample number of the frame at which the alarm is handed over.
    virtual void handOver(const shared::AlarmEvent& alarm, std::int32_t sample) = 0;
    virtual void endHandOver() = 0;
};

// The live detection: applies the local thresholds to every sample of every channel, keeps
// per-slot counters and extremes, and hands over the pending alarms at whole seconds. One run
// of exceeding samples is one alarm, even where a whole second or a block ends inside it; its
// peak is the run's largest magnitude up to the hand-over, whatever the count.
class AlarmDetector {
public:
    // What one block is checked with; the table and the scales are copies of their state at
    // the block's start.
    struct Input {
        std::span<const std::uint16_t> block;
        std::int32_t channels = 0;
        std::int32_t frequency = 0;
        // The sample number of the block's first frame.
        std::int32_t currentSamples = 0;
        std::uint16_t kindOfChannels = 0;
        std::uint16_t maxAlarms = 0;
        ThresholdTables::Table thresholds{};
        ChannelModel::Coefficients coefficients{};
    };

    // The saved extreme of larger magnitude; the minimum on a tie.
    static std::int32_t peakOf(std::int32_t maximum, std::int32_t minimum);

    // Walks every whole frame of the block; nothing while maxAlarms or the rate is 0.
    void detect(const Input& input, AlarmSink& sink);

    // Counters, extremes, pending flags and the current alarm, as at the start of acquisition.
    void reset();
    // The current alarm's start, total and peak, and the flag set while any slot is pending.
    void clearCurrentAlarm();

    const ChannelAlarmState& slotState(int slot) const { return slots_.at(static_cast<std::size_t>(slot)); }
    bool anyPending() const { return anyPending_; }
    const shared::AlarmEvent& currentAlarm() const { return currentAlarm_; }

private:
    void checkFrame(const Input& input, std::span<const std::uint16_t> frame, std::int32_t sample);
    void countExceeding(ChannelAlarmState& state, const shared::ThresholdEntry& threshold, std::int32_t v,
                        std::int32_t sample);
    static void countWithin(ChannelAlarmState& state, const shared::ThresholdEntry& threshold);
    static void widen(std::int32_t& maximum, std::int32_t& minimum, std::int32_t v);
    static bool holdOver(ChannelAlarmState& state);
    void handOverPending(const Input& input, std::int32_t sample, AlarmSink& sink);
    void handOverSlot(const Input& input, std::int32_t slot, std::int32_t sample, AlarmSink& sink);

    std::array<ChannelAlarmState, ThresholdTables::kSlots> slots_{};
    bool anyPending_ = false;
    shared::AlarmEvent currentAlarm_{};
};

}  // namespace iozelvark
