#pragma once

#include "shared/ThresholdEntry.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

namespace iozelvark {

// The control's mirror of the instruments' thresholds (64 modules of 16 slots; module 1's
// table is also the local one) and of their alarm masks and maxima (64 x 64, by the linked
// module and the module). The GUI thread edits the entries while the link thread reads and
// fills them, so every access takes the lock and readers get copies.
class ThresholdTables {
public:
    static constexpr int kModules = 64;
    static constexpr int kSlots = 16;
    using Table = std::array<shared::ThresholdEntry, kSlots>;

    // The table a host argument names: the local one for module 0 or with the radio off,
    // module m's for 1..64; none for any other module.
    static std::optional<int> tableOf(int module, bool radio);
    // The row or column of a 1-based module number; none outside 1..64.
    static std::optional<int> indexOf(int module);

    std::optional<shared::ThresholdEntry> entry(int table, int slot) const;
    void setEntry(int table, int slot, const shared::ThresholdEntry& entry);
    Table table(int table) const;
    Table localTable() const { return table(0); }
    // Sets the active flags of slots 0..5 from the bits of a mask.
    void setActiveFromMask(int table, std::uint16_t mask);
    void clearThresholds();

    // Entries by 0-based row (the linked module) and column (the module).
    void setMask(int row, int column, std::uint16_t mask, std::uint16_t maximum);
    std::uint16_t mask(int row, int column) const;
    std::uint16_t maximum(int row, int column) const;
    using Row = std::array<std::uint16_t, kModules>;
    Row maskRow(int row) const;
    Row maximumRow(int row) const;

private:
    static bool inside(int index, int size) { return index >= 0 && index < size; }

    mutable std::mutex mutex_;
    std::array<Table, kModules> thresholds_{};
    std::array<Row, kModules> masks_{};
    std::array<Row, kModules> maxima_{};
};

}  // namespace iozelvark
