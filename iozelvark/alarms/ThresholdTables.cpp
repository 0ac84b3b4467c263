/*
 * Stores thresholds, masks and maxima in fixed arrays behind one mutex. Callers first turn a
 * module number into an index with tableOf() or indexOf(), then pass that 0-based index to the
 * accessors. Each accessor checks its indices before it locks, and an index outside the arrays
 * yields an empty or zero result or drops the write. The mutex is not recursive, so a method that
 * holds it must not call another that locks.
 */
#include "iozelvark/alarms/ThresholdTables.h"

#include "shared/ThresholdParameters.h"

namespace iozelvark {

using shared::threshold_parameters::kInstrumentSlots;

// Modules 0 and 1 share table 0, and module 64 has table 63. The range check comes first, so
// module 65 has no table even with the radio off, when module 7 would get table 0.
std::optional<int> ThresholdTables::tableOf(int module, bool radio)
{
    if (module < 0 || module > kModules)
        return std::nullopt;
    if (module == 0 || !radio)
        return 0;
    return module - 1;
}

// Unlike tableOf(), module 0 has no index here, because a row or column needs a real linked
// module.
std::optional<int> ThresholdTables::indexOf(int module)
{
    if (module < 1 || module > kModules)
        return std::nullopt;
    return module - 1;
}

std::optional<shared::ThresholdEntry> ThresholdTables::entry(int table, int slot) const
{
    if (!inside(table, kModules) || !inside(slot, kSlots))
        return std::nullopt;
    const std::lock_guard lock(mutex_);
    return thresholds_[static_cast<std::size_t>(table)][static_cast<std::size_t>(slot)];
}

void ThresholdTables::setEntry(int table, int slot, const shared::ThresholdEntry& entry)
{
    if (!inside(table, kModules) || !inside(slot, kSlots))
        return;
    const std::lock_guard lock(mutex_);
    thresholds_[static_cast<std::size_t>(table)][static_cast<std::size_t>(slot)] = entry;
}

ThresholdTables::Table ThresholdTables::table(int table) const
{
    if (!inside(table, kModules))
        return {};
    const std::lock_guard lock(mutex_);
    return thresholds_[static_cast<std::size_t>(table)];
}

// Flags are overwritten both ways: mask 5 sets slots 0 and 2 to 1 and clears the other instrument
// slots. Slots from kInstrumentSlots up, and the other fields of an entry, keep their values.
void ThresholdTables::setActiveFromMask(int table, std::uint16_t mask)
{
    if (!inside(table, kModules))
        return;
    const std::lock_guard lock(mutex_);
    Table& entries = thresholds_[static_cast<std::size_t>(table)];
    for (int slot = 0; slot < kInstrumentSlots; ++slot)
        entries[static_cast<std::size_t>(slot)].active = static_cast<std::uint8_t>(mask >> slot & 1u);
}

// Only the thresholds are reset; masks_ and maxima_ stay as they are.
void ThresholdTables::clearThresholds()
{
    const std::lock_guard lock(mutex_);
    thresholds_ = {};
}

void ThresholdTables::setMask(int row, int column, std::uint16_t mask, std::uint16_t maximum)
{
    if (!inside(row, kModules) || !inside(column, kModules))
        return;
    // Both values change under one lock, so no reader gets in between the two writes.
    const std::lock_guard lock(mutex_);
    masks_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = mask;
    maxima_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = maximum;
}

std::uint16_t ThresholdTables::mask(int row, int column) const
{
    if (!inside(row, kModules) || !inside(column, kModules))
        return 0;
    const std::lock_guard lock(mutex_);
    return masks_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

std::uint16_t ThresholdTables::maximum(int row, int column) const
{
    if (!inside(row, kModules) || !inside(column, kModules))
        return 0;
    const std::lock_guard lock(mutex_);
    return maxima_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

ThresholdTables::Row ThresholdTables::maskRow(int row) const
{
    if (!inside(row, kModules))
        return {};
    const std::lock_guard lock(mutex_);
    return masks_[static_cast<std::size_t>(row)];
}

ThresholdTables::Row ThresholdTables::maximumRow(int row) const
{
    if (!inside(row, kModules))
        return {};
    const std::lock_guard lock(mutex_);
    return maxima_[static_cast<std::size_t>(row)];
}

}  // namespace iozelvark
