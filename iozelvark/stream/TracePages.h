#pragma once

#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/stream/BlockGeometry.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace iozelvark {

// The per-channel pages of the stream: a scaled page and the display copy the host reads, each
// sixteen channels of one page length. Every slot of a block is written at the page position
// shared by all channels; the host finds a channel's slot by its point, the index of the slot's
// first float in the display area.
class TracePages {
public:
    // Offers channel's slot at point to the host; false when offers must stop.
    using Offer = std::function<bool(std::int32_t channel, std::int32_t point)>;
    // Takes one live export row, CR LF included.
    using RowSink = std::function<void(const std::string& row)>;

    TracePages();

    void reset(const BlockGeometry& geometry);
    const BlockGeometry& geometry() const { return geometry_; }
    std::int32_t position() const { return position_; }
    void rewind() { position_ = 0; }

    // Scales every slot of the words into the pages, and gives every frame its export row;
    // offer is empty when pages do not go to the host, rows when no export file is open.
    void fill(std::span<const std::uint16_t> words, const ChannelModel::Coefficients& coefficients,
              const Offer& offer, const RowSink& rows);

    // Copies min(slot size, out.size()) floats of the display area from point; false and
    // nothing written when point does not start a slot inside the area.
    bool copySlot(std::int32_t point, std::span<float> out) const;

    static std::string liveRow(std::span<const float> values);

private:
    void fillSlot(std::span<const std::uint16_t> slot, const ChannelModel::Coefficients& coefficients);
    void writeRows(const RowSink& rows) const;
    void writeRowsShortOfASlot(std::span<const std::uint16_t> words, const ChannelModel::Coefficients& coefficients,
                               const RowSink& rows) const;
    std::size_t at(std::int32_t channel, std::int32_t sample) const;

    BlockGeometry geometry_;
    std::int32_t position_ = 0;
    std::vector<float> scaled_;
    mutable std::mutex displayMutex_;
    std::vector<float> display_;
};

}  // namespace iozelvark
