#include "iozelvark/stream/StreamRing.h"

#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/control/EngineState.h"

#include <cstring>

namespace iozelvark {

StreamRing::StreamRing(EngineState& state, Handshake& handshake, const ChannelModel& channels)
    : state_(state), handshake_(handshake), channels_(channels)
{
}

void StreamRing::reset(const BlockGeometry& geometry)
{
    geometry_ = geometry;
    ring_.assign(static_cast<std::size_t>(geometry_.ringWords), 0);
    pages_.reset(geometry_);
    blockIndex_ = 0;
}

std::span<const std::uint16_t> StreamRing::place(std::span<const std::uint8_t> bytes)
{
    const std::size_t start = static_cast<std::size_t>(blockIndex_) * static_cast<std::size_t>(geometry_.wordsPerBlock);
    std::memcpy(ring_.data() + start, bytes.data(), bytes.size());
    return {ring_.data() + start, bytes.size() / 2};
}

void StreamRing::fillPages(std::span<const std::uint16_t> words, const TracePages::RowSink& rows)
{
    TracePages::Offer offer;
    page_.clear();
    if (state_.transmittingToDisplay)
        offer = [this](std::int32_t channel, std::int32_t point) { return offerSlot(channel, point); };
    pages_.fill(words, channels_.coefficients(), offer, rows);
}

void StreamRing::advance()
{
    if (++blockIndex_ >= geometry_.blocksInRing) {
        blockIndex_ = 0;
        pages_.rewind();
    }
}

// A slot's channels go to the host together, as one page, once the last is scaled; pages stop
// going for the rest of the block once the control closes or the host stops taking them.
bool StreamRing::offerSlot(std::int32_t channel, std::int32_t point)
{
    page_.push_back({channel, point});
    if (channel + 1 < pages_.geometry().channels)
        return true;
    const bool offered = state_.transmittingToDisplay
                         && handshake_.offerPage(page_, [this] { return state_.transmittingToDisplay.load(); });
    page_.clear();
    return offered;
}

}  // namespace iozelvark
