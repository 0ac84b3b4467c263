#include "standin/instrument/ParameterEffects.h"

#include "standin/instrument/Instrument.h"

#include <array>
#include <utility>

namespace standin {

namespace {

// Bytes of the 11-byte parameter packet.
enum PacketByte : std::size_t { B5 = 5, Id = 6, B7 = 7, B8 = 8 };
constexpr std::size_t kPacketSize = 11;

enum StatusWord : std::size_t {
    Channels = 1, Rate = 2, VelocityGroup = 5, SecondVelocityGroup = 6, XyzGroup = 7, Trigger = 8, Marker = 9,
    Site = 14, DurationMinutes = 16, Gps = 19,
};

// Kind-mask bit i names the group in status word kGroupWords[i].
constexpr std::array<StatusWord, 6> kGroupWords{VelocityGroup, SecondVelocityGroup, XyzGroup, Trigger, Gps, Marker};
constexpr std::array<int, 6> kGroupChannels{3, 3, 3, 1, 1, 1};

constexpr std::array<std::pair<int, std::uint16_t>, 5> kRates{{{2, 128}, {3, 256}, {4, 512}, {5, 1024}, {10, 32768}}};

}  // namespace

void ParameterEffects::apply(Instrument& instrument, const std::vector<std::uint8_t>& packet)
{
    if (packet.size() != kPacketSize)
        return;
    InstrumentState& state = instrument.state();
    switch (packet[Id]) {
    case 12:
        state.statusWords[DurationMinutes] = static_cast<std::uint16_t>(packet[B7] << 8 | packet[B8]);
        break;
    case 13:
        state.clock.stageDate(packet[B5], packet[B8], packet[B7]);
        break;
    case 14:
        state.clock.stageTime(packet[B7], packet[B8], packet[B5]);
        break;
    case 15:
        instrument.note(state.clock.commit());
        break;
    case 17:
        applyRateAndChannels(instrument, packet[B5], packet[B7]);
        break;
    case 18:
        state.statusWords[Site] = packet[B8];
        break;
    default:
        break;
    }
}

void ParameterEffects::applyRateAndChannels(Instrument& instrument, int rateCode, int kindMask)
{
    InstrumentState& state = instrument.state();
    for (const auto& [code, rate] : kRates) {
        if (code == rateCode)
            state.statusWords[Rate] = rate;
    }
    int channels = 0;
    for (std::size_t bit = 0; bit < kGroupWords.size(); ++bit) {
        const bool present = (kindMask >> bit & 1) != 0;
        state.statusWords[kGroupWords[bit]] = present ? 1 : 0;
        channels += present ? kGroupChannels[bit] : 0;
    }
    state.statusWords[Channels] = static_cast<std::uint16_t>(channels);
}

}  // namespace standin
