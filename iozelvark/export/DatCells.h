#pragma once

#include "iozelvark/channels/ChannelModel.h"

#include <cstdint>
#include <span>
#include <string>

namespace iozelvark {

// The data rows of an ASCII export: one row per sample frame, a 12-character cell per channel
// in frame order, then CR LF.
class DatCells {
public:
    static constexpr std::size_t kCellWidth = 12;

    static std::size_t rowBytes(int channels) { return kCellWidth * static_cast<std::size_t>(channels) + 2; }

    // The value in thousandths of the channel's unit, as "%0.5f" left-aligned in the cell and cut
    // to its width.
    static void appendCell(std::string& out, float value);

    // One row per whole frame of samples; values are (sample - 32,768) x coefficient x 1,000,
    // rounded to single precision.
    static void appendRows(std::string& out, std::span<const std::uint16_t> samples, int channels,
                           const ChannelModel::Coefficients& coefficients);
};

}  // namespace iozelvark
