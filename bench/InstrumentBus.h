#pragma once

#include <string>

namespace zvbench {

// The stand-in's configuration for a bus of instruments streaming a number of channels at a
// rate over links at the full-speed rate. The engine counts an instrument's channels from its
// channel-group words (three channels a group, one each for trigger, marker and time), so the
// bus sets those words; the count alone would stream three channels.
struct InstrumentBus {
    static constexpr int kFewestChannels = 3;
    static constexpr int kMostChannels = 12;

    int instruments = 1;
    int channels = kMostChannels;
    int rate = 1024;
    // Instruments that acquire from the start, as a program finds them when it opens them.
    bool acquiring = false;

    static bool usableChannels(int channels) { return channels >= kFewestChannels && channels <= kMostChannels; }
    static std::string serial(int node);
    std::string configuration() const;
};

}  // namespace zvbench
