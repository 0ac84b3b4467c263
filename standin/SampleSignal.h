#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace standin {

// What the stream's samples show: the counting pattern by default; on the channels of a quiet
// mask every sample at the zero (32,768); on a channel with a sine, a slow wave centred on the
// zero; spikes put one channel at 32,768 + amplitude for some frames, on any of these.
class SampleSignal {
public:
    static constexpr std::uint16_t kZero = 32768;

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

    void setQuietChannels(std::uint32_t mask) { quietChannels_ = mask; }
    void addSpike(const Spike& spike) { spikes_.push_back(spike); }
    void clearSpikes() { spikes_.clear(); }
    void setSine(int channel, const Sine& sine) { sines_[channel] = sine; }

    // Frame frame of the stream at rate frames per second.
    std::uint16_t sample(std::uint32_t frame, int channel, std::uint32_t rate) const;

private:
    std::uint32_t quietChannels_ = 0;
    std::vector<Spike> spikes_;
    std::map<int, Sine> sines_;
};

}  // namespace standin
