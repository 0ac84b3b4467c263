#pragma once

#include "standin/stream/BackgroundWaves.h"

#include <cstdint>
#include <map>
#include <vector>

namespace standin {

// What the stream's samples show: the instrument's own signal (slow waves by default, or the
// counting ramp); on the channels of a quiet mask every sample at the zero (32,768); on a
// channel with a sine, a slow wave centred on the zero; spikes put one channel at 32,768 +
// amplitude for some frames, on any of these.
class SampleSignal {
public:
    static constexpr std::uint16_t kZero = BackgroundWaves::kZero;

    // Waves look like a quiet site at a window's default scale; the ramp tags every sample
    // with its frame and channel, for tests that check where each sample went.
    enum class Shape { Waves, Ramp };

    struct Spike {
        std::uint32_t firstFrame;
        std::uint32_t frames;
        int channel;
        int amplitude;
    };

    // 32,768 + amplitude x sin(2 pi x frequency x t), t the frame's time since the acquisition
    // began.
    struct Sine {
        double frequency;
        int amplitude;
    };

    // The seed tells the instruments' waves apart.
    void setShape(Shape shape, std::uint32_t seed);
    void setQuietChannels(std::uint32_t mask) { quietChannels_ = mask; }
    void addSpike(const Spike& spike) { spikes_.push_back(spike); }
    void clearSpikes() { spikes_.clear(); }
    void setSine(int channel, const Sine& sine) { sines_[channel] = sine; }

    // Frame frame of the stream at rate frames per second.
    std::uint16_t sample(std::uint32_t frame, int channel, std::uint32_t rate) const;
    // The instrument's own signal alone, without quiet channels, sines or spikes.
    std::uint16_t ownSample(std::uint32_t frame, int channel, std::uint32_t rate) const;

private:
    Shape shape_ = Shape::Waves;
    BackgroundWaves waves_;
    std::uint32_t quietChannels_ = 0;
    std::vector<Spike> spikes_;
    std::map<int, Sine> sines_;
};

}  // namespace standin
