#pragma once

#include <cstdint>
#include <vector>

namespace testbench {

// The synchronous mean of a test step: each channel's samples cut into pages that hold whole
// periods of the generator's sine, added page upon page. The Vpp of the mean page is the
// channel's response; the spread of the pages' own Vpp is its deviation.
class StepMeans {
public:
    // Forgets every page; pageSamples of 0 or less takes nothing.
    void restart(int channels, int pageSamples);
    // Samples of a channel outside 0 .. channels - 1 are ignored.
    void add(int channel, const float* samples, std::int32_t count);
    // Pages every channel has completed.
    int means() const;
    int channels() const { return static_cast<int>(channels_.size()); }
    // Of the first means() pages of the channel; 0 before the first.
    float vpp(int channel) const;
    float deviation(int channel) const;

private:
    struct Channel {
        std::vector<double> sum;
        std::vector<float> page;
        std::vector<double> pageVpps;
    };

    int pageSamples_ = 0;
    std::vector<Channel> channels_;
};

}  // namespace testbench
