/*
 * Picks a sample's value: the first spike covering the frame wins, then a quiet channel's zero,
 * then the counting pattern.
 */
#include "standin/SampleSignal.h"

#include "standin/StreamCommands.h"

#include <algorithm>

namespace standin {

std::uint16_t SampleSignal::sample(std::uint32_t frame, int channel) const
{
    for (const Spike& spike : spikes_) {
        // Subtracting avoids the 32-bit wrap that firstFrame + frames could have.
        if (spike.channel == channel && frame >= spike.firstFrame && frame - spike.firstFrame < spike.frames)
            return static_cast<std::uint16_t>(std::clamp(kZero + spike.amplitude, 0, 0xFFFF));
    }
    const bool quiet = channel >= 0 && channel < 32 && (quietChannels_ >> channel & 1u) != 0;
    return quiet ? kZero : StreamCommands::sample(frame, channel);
}

}  // namespace standin
