#pragma once

#include "iozelvark/protocol/WireRecords.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace iozelvark {

// How the control names, counts and scales the channels of a channel-kind mask: one bit per
// group (three velocity channels, a second velocity range, an X/Y/Z group, then trigger, GPS
// and marker), sent by the instrument in ascending bit order.
class ChannelModel {
public:
    static constexpr int kPositions = 16;
    using Coefficients = std::array<double, kPositions>;
    using Table = std::span<std::uint8_t, sizeof(protocol::ChannelTable)>;

    static int channelCount(std::uint16_t mask);
    // The default descriptors of the model, one per channel in channel order; the rest of the
    // table is left as it is.
    static void buildChannelDescriptors(std::uint16_t mask, int model, Table table);
    static Coefficients coefficientsOf(std::uint16_t mask, int model);

    // Trace position of the instrument's channel; -1 for a channel the mask does not have.
    static std::int32_t read2Plot(std::uint16_t mask, std::int32_t channel);
    // Instrument channel of a trace position.
    static std::int32_t plot2Read(std::uint16_t mask, std::int32_t position);
    // The unit of read2Plot(channel), in ANSI bytes.
    static std::string_view read2PlotUnit(std::uint16_t mask, std::int32_t channel);

    // The scale of each channel position: a sample s becomes (s - 32,768) x coefficient.
    const Coefficients& coefficients() const { return coefficients_; }
    double coefficient(int channel) const;
    void clear();
    void setCoefficients(std::uint16_t mask, int model);
    void setCalibration(std::uint16_t mask, int model, Table table);

private:
    Coefficients coefficients_{};
};

}  // namespace iozelvark
