/*
 * Picks the source of each sample by precedence: a spike covers everything, then a quiet channel,
 * then a sine, and last the instrument's own waves or ramp.
 */
#include "standin/stream/SampleSignal.h"

#include "standin/stream/StreamCommands.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace standin {

namespace {

std::uint16_t sineSample(const SampleSignal::Sine& sine, std::uint32_t frame, std::uint32_t rate)
{
    // The phase wraps per whole cycle, so that long runs keep their precision.
    const double cycles = sine.frequency * frame / std::max<std::uint32_t>(rate, 1);
    const double phase = 2 * std::numbers::pi * (cycles - std::floor(cycles));
    // With amplitude 1000, frequency 1 and rate 100, frame 125 is 1.25 cycles, a quarter into the
    // wave: 33,768.
    return static_cast<std::uint16_t>(SampleSignal::kZero + std::lround(sine.amplitude * std::sin(phase)));
}

}  // namespace

void SampleSignal::setShape(Shape shape, std::uint32_t seed)
{
    shape_ = shape;
    waves_ = BackgroundWaves(seed);
}

std::uint16_t SampleSignal::sample(std::uint32_t frame, int channel, std::uint32_t rate) const
{
    for (const Spike& spike : spikes_) {
        // The first matching spike wins. Comparing the distance avoids overflow in firstFrame +
        // frames, and the test before it keeps the unsigned subtraction from wrapping.
        if (spike.channel == channel && frame >= spike.firstFrame && frame - spike.firstFrame < spike.frames)
            return static_cast<std::uint16_t>(std::clamp(kZero + spike.amplitude, 0, 0xFFFF));
    }
    // The range test comes first because shifting a 32-bit mask by a negative count or by 32 or
    // more is undefined.
    if (channel >= 0 && channel < 32 && (quietChannels_ >> channel & 1u) != 0)
        return kZero;
    if (const auto sine = sines_.find(channel); sine != sines_.end())
        return sineSample(sine->second, frame, rate);
    return ownSample(frame, channel, rate);
}

std::uint16_t SampleSignal::ownSample(std::uint32_t frame, int channel, std::uint32_t rate) const
{
    return shape_ == Shape::Ramp ? StreamCommands::sample(frame, channel) : waves_.sample(frame, channel, rate);
}

}  // namespace standin
