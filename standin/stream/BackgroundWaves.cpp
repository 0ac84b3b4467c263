/*
 * Builds each sample as the zero plus three sines and noise. The constructor draws every channel's
 * frequencies and phases from hashed keys, and sample() computes from those without changing any
 * state, so frames can be asked for in any order and repeated with the same result.
 */
#include "standin/stream/BackgroundWaves.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace standin {

namespace {

// A table instead of std::sin: a download generates millions of samples.
constexpr std::size_t kSineSteps = 4096;

// Filled once, on first use; initialising a local static is thread-safe.
const std::vector<double>& sineTable()
{
    static const std::vector<double> table = [] {
        std::vector<double> values(kSineSteps);
        for (std::size_t i = 0; i < kSineSteps; ++i)
            values[i] = std::sin(2 * std::numbers::pi * static_cast<double>(i) / kSineSteps);
        return values;
    }();
    return table;
}

std::uint64_t mixed(std::uint64_t value)
{
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// A fraction in [0, 1) drawn from the key.
double fraction(std::uint64_t key)
{
    // Keeps the top 53 bits, as many as a double holds exactly, so the result cannot round up to
    // 1.
    return static_cast<double>(mixed(key) >> 11) / static_cast<double>(1ull << 53);
}

// Slow, middle and quick waves: lowest frequency in Hz, its spread, and the amplitude in counts.
struct Band {
    double lowest;
    double spread;
    int amplitude;
};
constexpr Band kBands[] = {{0.3, 0.7, 9}, {1.5, 2.5, 5}, {6.0, 6.0, 3}};
constexpr int kNoise = 2;

// Repeats the amplitudes of kBands by hand: 19 of the 20 counts allowed. Change both together.
static_assert(9 + 5 + 3 + kNoise <= BackgroundWaves::kPeak);

}  // namespace

BackgroundWaves::BackgroundWaves(std::uint32_t seed) : seed_(seed)
{
    for (int channel = 0; channel < kChannels; ++channel)
        channels_[static_cast<std::size_t>(channel)] = channelWaves(seed, channel);
}

BackgroundWaves::Channel BackgroundWaves::channelWaves(std::uint32_t seed, int channel)
{
    Channel waves{};
    for (std::size_t i = 0; i < waves.size(); ++i) {
        // Seed, channel and wave occupy separate bits, and the lowest bit tells frequency (0) from
        // phase (1), so no two draws share a key.
        const std::uint64_t key = (std::uint64_t{seed} << 32) | (static_cast<std::uint64_t>(channel) << 8) | (i << 1);
        const Band& band = kBands[i];
        waves[i] = {band.lowest + band.spread * fraction(key), fraction(key | 1), band.amplitude};
    }
    return waves;
}

std::uint16_t BackgroundWaves::sample(std::uint32_t frame, int channel, std::uint32_t rate) const
{
    const std::vector<double>& sine = sineTable();
    const double seconds = static_cast<double>(frame) / std::max<std::uint32_t>(rate, 1);
    double value = noise(frame, channel);
    for (const Component& wave : channels_[static_cast<std::size_t>(channel) % kChannels]) {
        const double cycles = wave.frequency * seconds + wave.phase;
        // Only the part within the current cycle counts: 2.25 cycles give 0.25 x 4096 = step 1024,
        // the crest. The remainder keeps the index inside the table.
        const auto step = static_cast<std::size_t>((cycles - std::floor(cycles)) * kSineSteps) % kSineSteps;
        value += wave.amplitude * sine[step];
    }
    return static_cast<std::uint16_t>(kZero + std::lround(value));
}

int BackgroundWaves::noise(std::uint32_t frame, int channel) const
{
    const std::uint64_t key = (std::uint64_t{seed_} << 40) ^ (static_cast<std::uint64_t>(channel) << 32) ^ frame;
    // The remainder runs from 0 to 4, so the noise runs from -2 to 2.
    return static_cast<int>(mixed(key) % (2 * kNoise + 1)) - kNoise;
}

}  // namespace standin
