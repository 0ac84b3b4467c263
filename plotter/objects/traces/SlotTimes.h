#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace plotter {

// The time pixel of every slot of a trace's page. A layout places the slots on an axis, which
// gives each slot's pixel without storing it; an incremental panning draw spreads its newest
// slots over the strip it uncovered, and only those pixels are kept, until the next layout.
class SlotTimes {
public:
    // What the slots were laid out for.
    struct Geometry {
        double origin = 0.0;
        double step = 0.0;
        bool vertical = false;
        size_t count = 0;

        bool operator==(const Geometry&) const = default;
    };

    // `count` slots, every one at pixel 0 until laid out.
    void reset(size_t count);
    // Every slot on the geometry's axis.
    void layOut(const Geometry& geometry);
    // Slots [first, count) take the pixels the caller writes into the span (their old pixels on
    // entry).
    std::span<int32_t> spreadFrom(size_t first);

    size_t count() const { return count_; }
    const Geometry& geometry() const { return geometry_; }
    // Whether every slot lies on the geometry's axis.
    bool onAxis() const { return firstSpread_ == count_; }
    // The slot's pixel; 0 outside the page.
    int32_t pixel(size_t slot) const;
    size_t heldBytes() const;

private:
    int32_t axisPixel(size_t slot) const;

    Geometry geometry_;
    size_t count_ = 0;
    size_t firstSpread_ = 0;
    // Pixels of slots [firstSpread_, count_).
    std::vector<int32_t> spread_;
};

}  // namespace plotter
