/*
 * Turns a parameter packet into changes of the instrument's status words and clock. The id byte
 * selects the effect, and each effect reads its own bytes, in an order that differs between ids.
 * The clock is only staged by 13 and 14 and moves on 15, whose result goes to the log.
 */
#include "standin/instrument/ParameterEffects.h"

#include "standin/instrument/Instrument.h"

#include <array>
#include <utility>

namespace standin {

namespace {

// Bytes of the 11-byte parameter packet.
enum EffectPacketByte : std::size_t { kEffectB5 = 5, kEffectId = 6, kEffectB7 = 7, kEffectB8 = 8 };
constexpr std::size_t kEffectPacketSize = 11;

enum EffectStatusWord : std::size_t {
    kEffectChannels = 1, kEffectRate = 2, kEffectVelocityGroup = 5, kEffectSecondVelocityGroup = 6, kEffectXyzGroup = 7, kEffectTrigger = 8, kEffectMarker = 9,
    kEffectSite = 14, kEffectDurationMinutes = 16, kEffectGps = 19,
};

// Kind-mask bit i names the group in status word kGroupWords[i].
constexpr std::array<EffectStatusWord, 6> kGroupWords{kEffectVelocityGroup, kEffectSecondVelocityGroup, kEffectXyzGroup, kEffectTrigger, kEffectGps, kEffectMarker};
// Channels each group adds, in the same bit order as the table above; the two must stay aligned.
constexpr std::array<int, 6> kGroupChannels{3, 3, 3, 1, 1, 1};

constexpr std::array<std::pair<int, std::uint16_t>, 5> kRates{{{2, 128}, {3, 256}, {4, 512}, {5, 1024}, {10, 32768}}};

}  // namespace

void ParameterEffects::apply(Instrument& instrument, const std::vector<std::uint8_t>& packet)
{
    // The fixed byte positions below rely on this length.
    if (packet.size() != kEffectPacketSize)
        return;
    InstrumentState& state = instrument.state();
    switch (packet[kEffectId]) {
    case 12:
        // High byte first: b7 1 and b8 44 make 300.
        state.statusWords[kEffectDurationMinutes] = static_cast<std::uint16_t>(packet[kEffectB7] << 8 | packet[kEffectB8]);
        break;
    case 13:
        // The day is in b5, the month in b8 and the year in b7.
        state.clock.stageDate(packet[kEffectB5], packet[kEffectB8], packet[kEffectB7]);
        break;
    case 14:
        state.clock.stageTime(packet[kEffectB7], packet[kEffectB8], packet[kEffectB5]);
        break;
    case 15:
        instrument.note(state.clock.commit());
        break;
    case 17:
        applyRateAndChannels(instrument, packet[kEffectB5], packet[kEffectB7]);
        break;
    case 18:
        state.statusWords[kEffectSite] = packet[kEffectB8];
        break;
    default:
        break;
    }
}

void ParameterEffects::applyRateAndChannels(Instrument& instrument, int rateCode, int kindMask)
{
    InstrumentState& state = instrument.state();
    // A code outside the table leaves the rate as it was, while the channel set below is still
    // replaced.
    for (const auto& [code, rate] : kRates) {
        if (code == rateCode)
            state.statusWords[kEffectRate] = rate;
    }
    int channels = 0;
    // Groups whose bit is clear are written as 0, so the mask replaces the former set. Mask 9 has
    // bits 0 and 3 set: the first velocity group adds 3 channels and the trigger 1, giving 4.
    for (std::size_t bit = 0; bit < kGroupWords.size(); ++bit) {
        const bool present = (kindMask >> bit & 1) != 0;
        state.statusWords[kGroupWords[bit]] = present ? 1 : 0;
        channels += present ? kGroupChannels[bit] : 0;
    }
    state.statusWords[kEffectChannels] = static_cast<std::uint16_t>(channels);
}

}  // namespace standin
