/*
 * Writes samples as text in cells of fixed width, one row per frame, appending to the caller's
 * string.
 */
#include "iozelvark/export/DatCells.h"

#include <algorithm>
#include <cstdio>

namespace iozelvark {

namespace {

constexpr double kDatSampleZero = 32768.0;
constexpr double kDatMilli = 1000.0;

}  // namespace

void DatCells::appendCell(std::string& out, float value)
{
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%0.5f", static_cast<double>(value));
    // snprintf returns the full length even when it exceeds the cell, so longer text is cut and
    // shorter text padded.
    const std::size_t kept = length < 0 ? 0 : std::min(static_cast<std::size_t>(length), kCellWidth);
    out.append(text, kept);
    out.append(kCellWidth - kept, ' ');
}

void DatCells::appendRows(std::string& out, std::span<const std::uint16_t> samples, int channels,
                          const ChannelModel::Coefficients& coefficients)
{
    const auto width = static_cast<std::size_t>(channels);
    // A trailing partial frame is left out; channels must be at least 1 for the loop to advance.
    for (std::size_t frame = 0; frame + width <= samples.size(); frame += width) {
        for (std::size_t c = 0; c < width; ++c) {
            // Sample 33,768 with coefficient 0.001 gives 1,000 * 0.001 * 1,000 = 1,000.
            const double value = (samples[frame + c] - kDatSampleZero) * coefficients[c] * kDatMilli;
            appendCell(out, static_cast<float>(value));
        }
        out += "\r\n";
    }
}

}  // namespace iozelvark
