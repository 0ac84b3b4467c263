/*
 * Turns the host's module and slot numbers into reads and writes on the shared ThresholdTables.
 * The threshold getters and setters pass a small lambda to read() or edit(), which choose the
 * table from the module number and the radio flag at the moment of the call. The mask getters go
 * through maskEntry() instead, which numbers modules differently. No threshold value is kept here,
 * so the locking is left to the tables.
 */
#include "iozelvark/alarms/ThresholdMembers.h"

#include "iozelvark/alarms/ThresholdTables.h"
#include "iozelvark/control/EngineState.h"

#include <algorithm>

namespace iozelvark {

namespace {

constexpr std::int32_t kHighestLevel = 32767;

}  // namespace

ThresholdMembers::ThresholdMembers(ThresholdTables& tables, const EngineState& state) : tables_(tables), state_(state) {}

// Works on a copy: entry() hands one out, change alters a single field and setEntry() stores the
// whole entry again, so the other fields go back as they were read.
template <typename Edit>
void ThresholdMembers::edit(int module, int slot, Edit change)
{
    const auto table = ThresholdTables::tableOf(module, state_.radio);
    if (!table)
        return;
    if (auto entry = tables_.entry(*table, slot)) {
        change(*entry);
        tables_.setEntry(*table, slot, *entry);
    }
}

// A missing table or slot gives the same 0 as a stored zero, so a caller cannot tell the two
// apart.
template <typename Read>
std::int32_t ThresholdMembers::read(int module, int slot, Read field) const
{
    const auto table = ThresholdTables::tableOf(module, state_.radio);
    if (!table)
        return 0;
    const auto entry = tables_.entry(*table, slot);
    return entry ? field(*entry) : 0;
}

bool ThresholdMembers::getAlarmActiveChannel(int module, int slot) const
{
    return read(module, slot, [](const shared::ThresholdEntry& e) { return std::int32_t{e.active}; }) != 0;
}

// Keeps the low byte only: 256 is stored as 0 and reads back as inactive, while -1 becomes 255 and
// reads as active.
void ThresholdMembers::setAlarmActiveChannel(int module, int slot, std::int16_t active)
{
    edit(module, slot, [active](shared::ThresholdEntry& e) { e.active = static_cast<std::uint8_t>(active & 0xFF); });
}

std::int16_t ThresholdMembers::getAlarmMode(int module, int slot) const
{
    return static_cast<std::int16_t>(read(module, slot, [](const shared::ThresholdEntry& e) { return std::int32_t{e.mode}; }));
}

void ThresholdMembers::setAlarmMode(int module, int slot, std::int16_t mode)
{
    edit(module, slot, [mode](shared::ThresholdEntry& e) { e.mode = static_cast<std::uint8_t>(mode & 0xFF); });
}

std::int32_t ThresholdMembers::getAlarmCount(int module, int slot) const
{
    return read(module, slot, [](const shared::ThresholdEntry& e) { return std::int32_t{e.count}; });
}

// The low 16 bits are taken as a signed number, so 40000 turns into -25536 and 65536 into 0.
void ThresholdMembers::setAlarmCount(int module, int slot, std::int32_t count)
{
    edit(module, slot, [count](shared::ThresholdEntry& e) { e.count = static_cast<std::int16_t>(count & 0xFFFF); });
}

std::int32_t ThresholdMembers::getAlarmLevel(int module, int slot) const
{
    return read(module, slot, [](const shared::ThresholdEntry& e) { return e.level; });
}

void ThresholdMembers::setAlarmLevel(int module, int slot, std::int32_t level)
{
    // The cut to 16 bits comes before the clamp: 65541 gives 5, 40000 gives 32767, and -1 becomes
    // 65535 and then 32767.
    const std::int32_t low = std::min(level & 0xFFFF, kHighestLevel);
    edit(module, slot, [low](shared::ThresholdEntry& e) { e.level = low; });
}

// The row comes from the 1-based linked module, the column straight from the 0-based argument:
// linked module 3 and module 4 give row 2, column 4. With the radio off the answer is entry 0, 0
// whatever the module, even one out of range.
bool ThresholdMembers::maskEntry(int module, int& row, int& column) const
{
    row = 0;
    column = 0;
    if (!state_.radio)
        return true;
    const auto linked = ThresholdTables::indexOf(state_.moduleLinked);
    if (!linked || module < 0 || module >= ThresholdTables::kModules)
        return false;
    row = *linked;
    column = module;
    return true;
}

std::int32_t ThresholdMembers::getAlarmMask(int module) const
{
    int row = 0;
    int column = 0;
    return maskEntry(module, row, column) ? tables_.mask(row, column) : 0;
}

std::int32_t ThresholdMembers::getAlarmMax(int module) const
{
    int row = 0;
    int column = 0;
    return maskEntry(module, row, column) ? tables_.maximum(row, column) : 0;
}

}  // namespace iozelvark
