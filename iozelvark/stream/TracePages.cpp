/*
 * Turns interleaved 16-bit stream words into scaled floats, one page per channel, for the host and
 * the export rows. fill drives the work slot by slot: it scales into both areas, offers the
 * channels, then writes the rows. One mutex guards the geometry and the display area, which
 * copySlot reads for the host; the rows come from the separate scaled area.
 */
#include "iozelvark/stream/TracePages.h"

#include <algorithm>
#include <cstdio>

namespace iozelvark {

namespace {

constexpr int kChannelAreas = ChannelModel::kPositions;
constexpr double kTraceSampleZero = 32768.0;
constexpr float kTraceMilli = 1000.0f;
constexpr std::size_t kTraceCellWidth = 12;

// A sample of 32768 is zero: with coefficient 0.5, 32968 gives 100 and 32568 gives -100.
float scaled(std::uint16_t sample, double coefficient)
{
    return static_cast<float>((sample - kTraceSampleZero) * coefficient);
}

}  // namespace

TracePages::TracePages()
{
    reset(BlockGeometry{});
}

void TracePages::reset(const BlockGeometry& geometry)
{
    position_ = 0;
    const std::size_t size = static_cast<std::size_t>(kChannelAreas) * static_cast<std::size_t>(geometry.pageLength);
    scaled_.assign(size, 0.0f);
    // Geometry and display area change under one lock, so copySlot never checks a point against
    // the size of another geometry.
    const std::lock_guard lock(displayMutex_);
    geometry_ = geometry;
    display_.assign(size, 0.0f);
}

// With a page length of 1000 and position 40, sample 3 of channel 2 lies at 2043.
std::size_t TracePages::at(std::int32_t channel, std::int32_t sample) const
{
    return static_cast<std::size_t>(channel) * static_cast<std::size_t>(geometry_.pageLength)
           + static_cast<std::size_t>(position_ + sample);
}

void TracePages::fill(std::span<const std::uint16_t> words, const ChannelModel::Coefficients& coefficients,
                      const Offer& offer, const RowSink& rows)
{
    const auto slotWords = static_cast<std::size_t>(geometry_.wordsPerBlock);
    bool offering = static_cast<bool>(offer);
    for (std::size_t start = 0; start + slotWords <= words.size(); start += slotWords) {
        fillSlot(words.subspan(start, slotWords), coefficients);
        // One refusal ends the offers for the remaining slots too, though these are still scaled
        // and exported. fillSlot has released the mutex by now, so an offer can lead to copySlot
        // without a deadlock.
        for (std::int32_t channel = 0; offering && channel < geometry_.channels; ++channel)
            offering = offer(channel, channel * geometry_.pageLength + position_);
        if (rows)
            writeRows(rows);
        // The offers and rows above address the slot just written through the position, so it
        // moves last.
        position_ += geometry_.samplesPerSlot;
        if (position_ >= BlockGeometry::kPageLength)
            position_ = 0;
    }
    // With 64-word slots, 100 words leave 36 over; at 16 channels these make two rows, and the
    // last 4 words give none.
    const std::size_t whole = words.size() / slotWords * slotWords;
    if (rows && whole < words.size())
        writeRowsShortOfASlot(words.subspan(whole), coefficients, rows);
}

// Frames short of a slot, as at the end of a gap that is no slot's end, go to no page; the
// export still holds a row for each frame of the file.
void TracePages::writeRowsShortOfASlot(std::span<const std::uint16_t> words,
                                       const ChannelModel::Coefficients& coefficients, const RowSink& rows) const
{
    const auto channels = static_cast<std::size_t>(geometry_.channels);
    std::vector<float> frame(channels);
    for (std::size_t start = 0; start + channels <= words.size(); start += channels) {
        for (std::size_t c = 0; c < channels; ++c)
            frame[c] = scaled(words[start + c], coefficients[c]);
        rows(liveRow(frame));
    }
}

void TracePages::fillSlot(std::span<const std::uint16_t> slot, const ChannelModel::Coefficients& coefficients)
{
    const std::int32_t channels = geometry_.channels;
    const std::lock_guard lock(displayMutex_);
    for (std::int32_t c = 0; c < channels; ++c) {
        const double coefficient = coefficients[static_cast<std::size_t>(c)];
        for (std::int32_t q = 0; q < geometry_.samplesPerSlot; ++q) {
            // Words come frame by frame: with 16 channels, sample 2 of channel 3 is word 35.
            const std::uint16_t sample = slot[static_cast<std::size_t>(c + channels * q)];
            const float value = scaled(sample, coefficient);
            scaled_[at(c, q)] = value;
            display_[at(c, q)] = value;
        }
    }
}

void TracePages::writeRows(const RowSink& rows) const
{
    std::vector<float> frame(static_cast<std::size_t>(geometry_.channels));
    for (std::int32_t q = 0; q < geometry_.samplesPerSlot; ++q) {
        for (std::int32_t c = 0; c < geometry_.channels; ++c)
            frame[static_cast<std::size_t>(c)] = scaled_[at(c, q)];
        rows(liveRow(frame));
    }
}

std::string TracePages::liveRow(std::span<const float> values)
{
    std::string row;
    for (const float value : values) {
        char text[64];
        std::snprintf(text, sizeof text, "%0.5f", static_cast<double>(value * kTraceMilli));
        std::string cell(text);
        // Keeps the columns aligned: 0.5 becomes 500.00000 and three spaces, while longer text is
        // cut.
        cell.resize(kTraceCellWidth, ' ');
        row += cell;
    }
    return row + "\r\n";
}

bool TracePages::copySlot(std::int32_t point, std::span<float> out) const
{
    const std::lock_guard lock(displayMutex_);
    const auto size = static_cast<std::int64_t>(display_.size());
    const std::int64_t slot = std::min<std::int64_t>(geometry_.samplesPerSlot, static_cast<std::int64_t>(out.size()));
    // The whole slot must fit the area, even when a shorter out takes only part of it.
    if (point < 0 || point + geometry_.samplesPerSlot > size)
        return false;
    std::copy_n(display_.begin() + point, slot, out.begin());
    return true;
}

}  // namespace iozelvark
