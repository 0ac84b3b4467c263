#pragma once

#include <array>

namespace testbench {

// The test results the bridge fills from a linked test file: per channel slot the Vpp, the
// standard deviation and a third table, one entry per test point. The addresses are handed to
// the bridge once, so the arrays never move.
class VppDevStdBuffers {
public:
    static constexpr int kSlots = 7;
    static constexpr int kEntries = 25;
    using Table = std::array<float, kEntries>;

    struct Slot {
        Table vpp{};
        Table deviation{};
        Table third{};
    };

    VppDevStdBuffers() = default;
    VppDevStdBuffers(const VppDevStdBuffers&) = delete;
    VppDevStdBuffers& operator=(const VppDevStdBuffers&) = delete;

    Slot& slot(int c) { return slots_.at(static_cast<std::size_t>(c)); }
    const Slot& slot(int c) const { return slots_.at(static_cast<std::size_t>(c)); }
    // Zeroes the entries of the first points of every table.
    void clear(int points);

private:
    std::array<Slot, kSlots> slots_{};
};

}  // namespace testbench
