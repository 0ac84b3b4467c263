#include "InstrumentBus.h"

#include <algorithm>
#include <array>

namespace zvbench {

namespace {

constexpr int kChannelsPerGroup = 3;
constexpr std::array kGroupWords{5, 6, 7};
// Trigger, marker and time: a channel each.
constexpr std::array kSingleWords{8, 9, 19};

std::string word(const std::string& prefix, int index, int value)
{
    return prefix + "status." + std::to_string(index) + " = " + std::to_string(value) + "\n";
}

// Channel-group words of an instrument with channels channels: whole groups first, then single
// channels. Every word is written, so that none keeps the stand-in's default.
std::string channelWords(const std::string& prefix, int channels)
{
    const int groups = std::min<int>(channels / kChannelsPerGroup, kGroupWords.size());
    const int singles = channels - groups * kChannelsPerGroup;
    std::string text = word(prefix, 1, channels);
    for (int i = 0; i < static_cast<int>(kGroupWords.size()); ++i)
        text += word(prefix, kGroupWords[static_cast<std::size_t>(i)], i < groups ? 1 : 0);
    for (int i = 0; i < static_cast<int>(kSingleWords.size()); ++i)
        text += word(prefix, kSingleWords[static_cast<std::size_t>(i)], i < singles ? 1 : 0);
    return text;
}

}  // namespace

std::string InstrumentBus::serial(int node)
{
    return "QM3/" + std::to_string(2001 + node);
}

std::string InstrumentBus::configuration() const
{
    std::string text = "nodes = " + std::to_string(instruments) + "\nlink_rate = 300000\n";
    for (int node = 0; node < instruments; ++node) {
        const std::string prefix = "node." + std::to_string(node) + ".";
        text += prefix + "model = 194\n" + prefix + "serial = " + serial(node) + "\n" + channelWords(prefix, channels)
                + word(prefix, 2, rate);
        if (acquiring)
            text += prefix + "acquiring = 1\n";
    }
    return text;
}

}  // namespace zvbench
