#pragma once

#include "iozelvark/control/Handshake.h"
#include "iozelvark/stream/BlockGeometry.h"
#include "iozelvark/stream/TracePages.h"

#include <cstdint>
#include <span>
#include <vector>

namespace iozelvark {

class ChannelModel;
struct EngineState;

// Where the live stream's blocks go once handed on: each is copied into its place in the ring
// of blocks, whose traces fill the pages, and a page is offered to the host once every channel
// of its slot is scaled.
class StreamRing {
public:
    StreamRing(EngineState& state, Handshake& handshake, const ChannelModel& channels);

    void reset(const BlockGeometry& geometry);
    // The block's bytes as the words at its place in the ring.
    std::span<const std::uint16_t> place(std::span<const std::uint8_t> bytes);
    // The block just placed fills its page slots, offered to the host while it takes pages.
    void fillPages(std::span<const std::uint16_t> words, const TracePages::RowSink& rows);
    // The next block goes to the next place, the first once the ring is full.
    void advance();
    bool copySlot(std::int32_t point, std::span<float> out) const { return pages_.copySlot(point, out); }

private:
    bool offerSlot(std::int32_t channel, std::int32_t point);

    EngineState& state_;
    Handshake& handshake_;
    const ChannelModel& channels_;
    BlockGeometry geometry_;
    std::vector<std::uint16_t> ring_;
    std::int32_t blockIndex_ = 0;
    TracePages pages_;
    // The channels of the slot being offered.
    std::vector<ChannelSlot> page_;
};

}  // namespace iozelvark
