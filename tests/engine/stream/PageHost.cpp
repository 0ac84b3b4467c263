/*
 * Records what the engine hands to a page host and to the trace writer, as raw samples per
 * channel, and checks such samples against a numbered pattern. PageHost works from the traceReady
 * signal and scales the samples back to raw; WriterRecorder takes blocks through a stream hook and
 * guards its copy with a mutex. Tests pass either result to patternFault.
 */
#include "tests/engine/stream/PageHost.h"

#include <cmath>

namespace zvtest {

namespace {

constexpr int kPatternBase = 16384;
constexpr int kPatternStep = 16;
constexpr int kPatternFrames = 2048;
constexpr int kPageSampleZero = 32768;

}  // namespace

std::string patternFault(const std::vector<std::vector<std::uint16_t>>& perChannel)
{
    for (std::size_t c = 0; c < perChannel.size(); ++c) {
        const std::vector<std::uint16_t>& samples = perChannel[c];
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // A sample is 16384 + 16 * frame + channel. For 16466 the tagged value is 82: the
            // remainder 2 is the channel and the quotient 5 the frame.
            const int tagged = samples[i] - kPatternBase;
            if (tagged < 0 || tagged % kPatternStep != static_cast<int>(c))
                return "channel " + std::to_string(c) + " sample " + std::to_string(i) + " belongs to another channel";
            if (i == 0)
                continue;
            const int frame = tagged / kPatternStep;
            const int before = (samples[i - 1] - kPatternBase) / kPatternStep;
            // The frame number wraps, so 2047 must be followed by 0. The first sample may hold any
            // frame.
            if (frame != (before + 1) % kPatternFrames)
                return "channel " + std::to_string(c) + " frame " + std::to_string(before) + " followed by "
                       + std::to_string(frame);
        }
    }
    return {};
}

PageHost::PageHost(iozelvark::IOZelvark& control, bool acknowledge)
    : control_(control), acknowledge_(acknowledge), raw_(iozelvark::ChannelModel::kPositions)
{
    connect(&control, &iozelvark::IOZelvark::traceReady, this, &PageHost::take);
}

void PageHost::acknowledgeFromNowOn()
{
    // Set before the call, so that a page arriving during it would be acknowledged as well.
    acknowledge_ = true;
    control_.endPlotTraces();
}

int PageHost::pages(int channel) const
{
    return static_cast<int>(std::count(channels_.begin(), channels_.end(), channel));
}

void PageHost::take(qint32 channel, qint32 point)
{
    channels_.push_back(channel);
    point_ = point;
    if (channel == 0)
        counters_.push_back(control_.currentSamples());
    std::vector<float> slot(static_cast<std::size_t>(control_.sizeSlot()));
    // When the copy fails the channel still counts as delivered, but raw_ gains no samples for it.
    if (control_.getSamples(channel, point, slot.data(), static_cast<qint32>(slot.size()))) {
        const double coefficient = control_.channelModel().coefficient(channel);
        // Dividing by the coefficient undoes the scaling, and rounding removes the float error: a
        // quotient near -16302 becomes 16466 again.
        for (const float value : slot)
            raw_[static_cast<std::size_t>(channel)].push_back(
                static_cast<std::uint16_t>(std::lround(value / coefficient) + kPageSampleZero));
    }
    if (onPage)
        onPage();
    if (acknowledge_)
        control_.endPlotTraces();
}

WriterRecorder::WriterRecorder(iozelvark::IOZelvark& control, int channels)
    : channels_(channels), raw_(static_cast<std::size_t>(channels))
{
    control.streamHooks().appendTRCBlock = [this](iozelvark::StreamHooks::Block block) {
        {
            const std::lock_guard lock(mutex_);
            for (std::size_t i = 0; i < block.size(); ++i)
                raw_[i % static_cast<std::size_t>(channels_)].push_back(block[i]);
        }
        // Counted after the samples are stored, so whoever sees the new count also finds the block
        // in raw().
        ++blocks_;
        return 36;
    };
}

std::vector<std::vector<std::uint16_t>> WriterRecorder::raw() const
{
    const std::lock_guard lock(mutex_);
    return raw_;
}

}  // namespace zvtest
