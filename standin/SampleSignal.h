#pragma once

#include <cstdint>
#include <vector>

namespace standin {

// What the stream's samples show: the counting pattern by default, or on the channels of a
// quiet mask every sample at the zero (32,768); spikes put one channel at 32,768 + amplitude
// for some frames, on either signal.
class SampleSignal {
public:
    static constexpr std::uint16_t kZero = 32768;

    struct Spike {
        std::uint32_t firstFrame;
        std::uint32_t frames;
        int channel;
        int amplitude;
    };

    void setQuietChannels(std::uint32_t mask) { quietChannels_ = mask; }
    void addSpike(const Spike& spike) { spikes_.push_back(spike); }
    void clearSpikes() { spikes_.clear(); }

    std::uint16_t sample(std::uint32_t frame, int channel) const;

private:
    std::uint32_t quietChannels_ = 0;
    std::vector<Spike> spikes_;
};

}  // namespace standin
