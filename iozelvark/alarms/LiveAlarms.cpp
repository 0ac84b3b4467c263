/*
 * Feeds each block of samples to the alarm detector together with the current engine state,
 * thresholds and coefficients. The detector keeps its progress between blocks and passes alarms to
 * the hand-over object.
 */
#include "iozelvark/alarms/LiveAlarms.h"

#include "iozelvark/alarms/ThresholdTables.h"
#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/control/EngineState.h"

namespace iozelvark {

LiveAlarms::LiveAlarms(const ThresholdTables& tables, const EngineState& state, const ChannelModel& channels,
                       AlarmHandOver& handOver)
    : tables_(tables), state_(state), channels_(channels), handOver_(handOver)
{
}

int LiveAlarms::detectAlarms(std::span<const std::uint16_t> block)
{
    // Read once, so the test and the detector see the same value. At 0 the block is skipped and
    // the detector's counters stay where they were.
    const std::uint16_t maxAlarms = state_.maxAlarms;
    if (maxAlarms == 0)
        return 0;
    AlarmDetector::Input input;
    input.block = block;
    input.channels = state_.channels;
    input.frequency = state_.instrument.frequency;
    input.currentSamples = state_.currentSamples;
    input.kindOfChannels = static_cast<std::uint16_t>(state_.kindOfChannels);
    input.maxAlarms = maxAlarms;
    input.thresholds = tables_.localTable();
    input.coefficients = channels_.coefficients();
    detector_.detect(input, handOver_);
    return 0;
}

}  // namespace iozelvark
