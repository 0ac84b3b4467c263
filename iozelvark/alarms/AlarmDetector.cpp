/*
 * Turns blocks of raw samples into alarms. For each frame, checkFrame compares the channels with
 * their slots' thresholds and moves the slot's state on through countExceeding or countWithin. A
 * run that reaches its count marks the slot pending, and at a whole second handOverPending passes
 * the pending slots to the sink or holds them for one more second. The slot states carry over from
 * block to block, so blocks must come in order with continuing sample numbers, and reset() belongs
 * before a new acquisition.
 */
#include "iozelvark/alarms/AlarmDetector.h"

#include <algorithm>
#include <cstdlib>

namespace iozelvark {

namespace {

// The raw value that stands for zero; subtracting it turns 0..65535 into -32768..32767.
constexpr std::int32_t kDetectorSampleZero = 32768;

}  // namespace

std::int32_t AlarmDetector::peakOf(std::int32_t maximum, std::int32_t minimum)
{
    // The sign is kept: a maximum of 500 and a minimum of -700 give -700.
    return std::abs(minimum) >= std::abs(maximum) ? minimum : maximum;
}

void AlarmDetector::detect(const Input& input, AlarmSink& sink)
{
    // The rate and the channel count are divisors further on, so neither may be 0.
    if (input.maxAlarms == 0 || input.frequency <= 0 || input.channels <= 0)
        return;
    const auto width = static_cast<std::size_t>(input.channels);
    // Words after the last whole frame are left out: 10 words of 4 channels make 2 frames.
    const std::size_t frames = input.block.size() / width;
    for (std::size_t j = 0; j < frames; ++j) {
        const std::int32_t sample = input.currentSamples + static_cast<std::int32_t>(j);
        checkFrame(input, input.block.subspan(j * width, width), sample);
        // At 200 samples a second, sample 400 is a whole second. Its frame has been checked by
        // then, so it already counts in the slot states that decide the hand-over.
        if (anyPending_ && sample % input.frequency == 0)
            handOverPending(input, sample, sink);
    }
}

void AlarmDetector::checkFrame(const Input& input, std::span<const std::uint16_t> frame, std::int32_t sample)
{
    for (std::size_t k = 0; k < frame.size(); ++k) {
        const std::int32_t slot = ChannelModel::read2Plot(input.kindOfChannels, static_cast<std::int32_t>(k));
        if (slot < 0 || slot >= ThresholdTables::kSlots)
            continue;
        const shared::ThresholdEntry& threshold = input.thresholds[static_cast<std::size_t>(slot)];
        if (threshold.active == 0)
            continue;
        ChannelAlarmState& state = slots_[static_cast<std::size_t>(slot)];
        const std::int32_t v = std::int32_t{frame[k]} - kDetectorSampleZero;
        // A sample exactly at the level is still within. With level 1000, raw 33768 gives 1000 and
        // does not exceed, while raw 31767 gives -1001 and does.
        if (v > threshold.level || v < -threshold.level)
            countExceeding(state, threshold, v, sample);
        else
            countWithin(state, threshold);
    }
}

void AlarmDetector::countExceeding(ChannelAlarmState& state, const shared::ThresholdEntry& threshold, std::int32_t v,
                                   std::int32_t sample)
{
    ++state.counter;
    // What follows an alarm already handed over belongs to it, not to the slot's next alarm.
    if (state.excursionHandedOver) {
        // The counter goes on cycling below the count, but the extremes and the pending flag stay
        // untouched until countWithin ends the run.
        if (state.counter >= threshold.count)
            state.counter = 0;
        return;
    }
    // The running extremes hold samples that have not yet earned an alarm; they reach the saved
    // ones only when the count is met.
    widen(state.runningMaximum, state.runningMinimum, v);
    // A run that has reached its count is the pending alarm: its later samples raise its peak.
    if (state.inExcursion)
        widen(state.savedMaximum, state.savedMinimum, v);
    if (state.counter < threshold.count)
        return;
    state.counter = 0;
    state.pending = true;
    // In an unbroken run with a count of 3, samples 3, 6 and 9 each complete the count, and the
    // pending sample moves on each time. The slot has one pending flag, so this stays one alarm.
    state.pendingSample = sample;
    widen(state.savedMaximum, state.savedMinimum, state.runningMaximum);
    widen(state.savedMaximum, state.savedMinimum, state.runningMinimum);
    state.runningMaximum = 0;
    state.runningMinimum = 0;
    state.inExcursion = true;
    anyPending_ = true;
}

// Samples of a run that broke off short of its count belong to no alarm.
void AlarmDetector::countWithin(ChannelAlarmState& state, const shared::ThresholdEntry& threshold)
{
    state.inExcursion = false;
    state.excursionHandedOver = false;
    // Any mode but 0 demands consecutive samples. Mode 0 takes one off per sample within the
    // level, so a counter of 2 survives one such sample, and the running extremes last until it
    // reaches 0.
    if (threshold.mode != 0)
        state.counter = 0;
    else
        state.counter = std::max(state.counter - 1, 0);
    if (state.counter == 0) {
        state.runningMaximum = 0;
        state.runningMinimum = 0;
    }
}

// Extremes start at 0, so a run of positive samples alone leaves the minimum at 0.
void AlarmDetector::widen(std::int32_t& maximum, std::int32_t& minimum, std::int32_t v)
{
    maximum = std::max(maximum, v);
    minimum = std::min(minimum, v);
}

// A pending alarm whose run of exceeding samples still goes on at the whole second waits one
// second more, so that a short excursion across the second stays one alarm with its peak.
bool AlarmDetector::holdOver(ChannelAlarmState& state)
{
    if (!state.inExcursion || state.heldOver)
        return false;
    // One hold per alarm: at the next whole second it goes out even if the run still continues.
    state.heldOver = true;
    return true;
}

void AlarmDetector::handOverPending(const Input& input, std::int32_t sample, AlarmSink& sink)
{
    std::array<bool, ThresholdTables::kSlots> seen{};
    std::array<std::int32_t, ThresholdTables::kSlots> due{};
    std::size_t dueCount = 0;
    bool anyHeld = false;
    for (std::int32_t position = 0; position < ChannelModel::kPositions; ++position) {
        const std::int32_t slot = ChannelModel::read2Plot(input.kindOfChannels, position);
        if (slot < 0 || slot >= ThresholdTables::kSlots || seen[static_cast<std::size_t>(slot)])
            continue;
        // Several positions may share a slot. A second visit would call holdOver again, find
        // heldOver set and release the alarm in the same second.
        seen[static_cast<std::size_t>(slot)] = true;
        ChannelAlarmState& state = slots_[static_cast<std::size_t>(slot)];
        if (input.thresholds[static_cast<std::size_t>(slot)].active == 0 || !state.pending)
            continue;
        if (holdOver(state))
            anyHeld = true;
        else
            due[dueCount++] = slot;
    }
    // Held slots keep the flag up so that detect comes back here at the next whole second.
    anyPending_ = anyHeld;
    if (dueCount == 0)
        return;
    sink.beginHandOver();
    for (std::size_t i = 0; i < dueCount; ++i)
        handOverSlot(input, due[i], sample, sink);
    sink.endHandOver();
}

void AlarmDetector::handOverSlot(const Input& input, std::int32_t slot, std::int32_t sample, AlarmSink& sink)
{
    ChannelAlarmState& state = slots_[static_cast<std::size_t>(slot)];
    // Coefficients are stored by reading position, so the slot is mapped back; a slot without a
    // valid position gets factor 0 and a peak of 0.
    const std::int32_t channel = ChannelModel::plot2Read(input.kindOfChannels, slot);
    const double factor =
        channel >= 0 && channel < ChannelModel::kPositions ? input.coefficients[static_cast<std::size_t>(channel)] : 0.0;
    // The time is the pending sample's whole second: sample 450 at 200 samples a second gives 2.
    currentAlarm_ = shared::AlarmEvent{0, 0, static_cast<std::int16_t>(slot), state.pendingSample / input.frequency, 1.0,
                                       1.0, peakOf(state.savedMaximum, state.savedMinimum) * factor};
    state.pending = false;
    state.heldOver = false;
    state.savedMaximum = 0;
    state.savedMinimum = 0;
    // A run still short of its count keeps what it has gathered for the next alarm.
    state.excursionHandedOver = state.inExcursion;
    // During a run these samples are already in the saved extremes, so keeping them would carry
    // this alarm's peak into the next.
    if (state.inExcursion) {
        state.runningMaximum = 0;
        state.runningMinimum = 0;
    }
    sink.handOver(currentAlarm_, sample);
}

void AlarmDetector::reset()
{
    slots_ = {};
    anyPending_ = false;
    currentAlarm_ = {};
}

void AlarmDetector::clearCurrentAlarm()
{
    // The slot states are left alone; only reset() clears those.
    currentAlarm_.start = 0.0;
    currentAlarm_.total = 0.0;
    currentAlarm_.peak = 0.0;
    anyPending_ = false;
}

}  // namespace iozelvark
