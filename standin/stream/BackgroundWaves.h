#pragma once

#include <array>
#include <cstdint>

namespace standin {

// What an instrument at rest on a quiet site samples: on each channel three slow sines and a
// little noise around the zero, no more than kPeak counts away (under 1 um/s on the velocity
// channels of models 192 and 194, a trace inside a window's default band). The frequencies and
// phases follow from the seed, so that instruments differ, and a sample depends only on the
// seed, the channel, the frame and the rate.
class BackgroundWaves {
public:
    static constexpr std::uint16_t kZero = 32768;
    static constexpr int kPeak = 20;

    explicit BackgroundWaves(std::uint32_t seed = 0);

    std::uint16_t sample(std::uint32_t frame, int channel, std::uint32_t rate) const;

private:
    static constexpr int kChannels = 32;
    static constexpr int kComponents = 3;

    struct Component {
        double frequency;
        double phase;  // in cycles
        int amplitude;
    };
    using Channel = std::array<Component, kComponents>;

    static Channel channelWaves(std::uint32_t seed, int channel);
    int noise(std::uint32_t frame, int channel) const;

    std::uint32_t seed_;
    std::array<Channel, kChannels> channels_;
};

}  // namespace standin
