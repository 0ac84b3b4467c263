/*
 * Moves alarm thresholds and active-slot masks between the local tables and the instrument or its
 * radio modules. All requests pass through one parameter write; a query is such a write too, and
 * its answer is picked out of the reply bytes in the shared engine state, so it must be used
 * before the next request. Reading and saving thresholds both finish by reading the masks, which
 * recounts the active thresholds that the live detection depends on.
 */
#include "iozelvark/alarms/ThresholdExchange.h"

#include "iozelvark/alarms/ThresholdTables.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ParameterWrite.h"
#include "iozelvark/protocol/ResultCode.h"
#include "shared/ThresholdParameters.h"

#include <bit>

namespace iozelvark {

namespace {

using namespace shared::threshold_parameters;

constexpr std::uint16_t kSlotBits = 0x3F;
constexpr std::uint16_t kLevelBits = 0x7FFF;
constexpr ParameterAddressing kLocal{};

ParameterAddressing remote(int module)
{
    // Modules count from 1 but are addressed from 0, so module 3 goes out with p6 = 2.
    return {2, module - 1, 0, 0};
}

std::uint16_t activeCount(std::uint16_t mask)
{
    // Only the six slot bits count: mask 0x45 is cut to 0x05 and gives 2.
    return static_cast<std::uint16_t>(std::popcount(static_cast<std::uint16_t>(mask & kSlotBits)));
}

}  // namespace

ThresholdExchange::ThresholdExchange(protocol::Link& link, EngineState& state, ThresholdTables& tables)
    : link_(link), state_(state), tables_(tables)
{
}

int ThresholdExchange::write(int id, int p2, int p3, int p4, ParameterAddressing to)
{
    return protocol::writeParameter(link_, state_.instrument, id, p2, p3, p4, to.p5, to.p6, to.p7, to.p8);
}

int ThresholdExchange::query(int index, ParameterAddressing to)
{
    return write(kQueryId, kQueryValues, index, 0, to);
}

std::uint16_t ThresholdExchange::replyWord(int low, int high) const
{
    const auto& reply = state_.instrument.parameterReply;
    // The low byte is named first: 0x34 and 0x12 give 0x1234.
    return static_cast<std::uint16_t>(reply[static_cast<std::size_t>(low)] | reply[static_cast<std::size_t>(high)] << 8);
}

int ThresholdExchange::activeModules() const
{
    const std::int32_t modules = state_.activeModules;
    // A count not yet set works as one module, which also keeps the last module's address in
    // saveThreshold from going negative.
    return modules < 1 ? 1 : modules;
}

// A failed query leaves the previous acknowledgement's bytes, and they are taken as they are.
bool ThresholdExchange::readThreshold(int module)
{
    if (!link_.linked() || module < 1 || module > ThresholdTables::kModules)
        return false;
    const bool local = module == 1 || activeModules() == 1;
    const int table = local ? 0 : module - 1;
    for (int slot = 0; slot < kInstrumentSlots; ++slot) {
        query(slot + 1, local ? kLocal : remote(module));
        const auto& reply = state_.instrument.parameterReply;
        // Starts from the stored entry, so fields the reply does not carry, such as the active
        // flag, survive.
        shared::ThresholdEntry entry = tables_.entry(table, slot).value_or(shared::ThresholdEntry{});
        entry.count = reply[0];
        entry.mode = reply[1];
        // The top bit is not part of the level: 0x8123 is stored as 0x0123.
        entry.level = replyWord(2, 3) & kLevelBits;
        tables_.setEntry(table, slot, entry);
    }
    // Must come before the active flags are set below, since they are derived from the masks this
    // call stores.
    readAlarmMasks(module);
    if (state_.radio) {
        if (const auto row = ThresholdTables::indexOf(state_.moduleLinked))
            tables_.setActiveFromMask(module - 1, tables_.mask(*row, module - 1));
    } else {
        tables_.setActiveFromMask(0, tables_.mask(0, 0));
    }
    return true;
}

void ThresholdExchange::saveThreshold(int module)
{
    if (module < 0 || module > ThresholdTables::kModules)
        return;
    const bool everyModule = module == 0;
    // The linked module stands in for 0 from here on, for choosing the table and for the mask
    // reading at the end; the address still depends on everyModule.
    if (everyModule)
        module = state_.moduleLinked;
    // The form for every module carries the last module's address and p7 = 1: with 4 active
    // modules it is {2, 3, 1, 0}.
    const ParameterAddressing to = everyModule                   ? ParameterAddressing{2, activeModules() - 1, 1, 0}
                          : module == 1 || activeModules() == 1 ? kLocal
                                                                 : remote(module);
    const int table = state_.radio ? ThresholdTables::indexOf(module).value_or(0) : 0;
    const ThresholdTables::Table entries = tables_.table(table);
    // Bit n stands for slot n, so slots 0 and 3 active give 9.
    int mask = 0;
    for (int slot = 0; slot < kInstrumentSlots; ++slot)
        mask |= entries[static_cast<std::size_t>(slot)].active != 0 ? 1 << slot : 0;
    // The mask is staged first, then come the slots' values, and the commit after the loop puts
    // them into use; it has to stay last.
    write(kMaskId, kStageMask, mask & 0xFF, mask >> 8, to);
    for (int slot = 0; slot < kInstrumentSlots; ++slot) {
        const shared::ThresholdEntry& entry = entries[static_cast<std::size_t>(slot)];
        write(kCountModeId, slot + 1, entry.count & 0xFF, entry.mode, to);
        // The level travels in two bytes, and the high one also carries the slot's active bit:
        // 0x1234 is sent as 0x34, then 0x12 combined with that bit.
        const int high = (entry.level & 0xFF00) >> 8 | ((mask >> slot & 1) != 0 ? kActiveBit : 0);
        write(kLevelId, slot + 1, entry.level & 0xFF, high, to);
    }
    write(kMaskId, kCommit, 0, 0, to);
    readAlarmMasks(module);
}

int ThresholdExchange::readAlarmMasks(int module)
{
    // Cleared before any query, so a failure leaves only the thresholds of modules already
    // answered, and none when there is a single module.
    state_.maxAlarms = 0;
    const int modules = activeModules();
    if (modules == 1) {
        if (query(0, kLocal) != protocol::kResultOk)
            return -state_.moduleLinked;
        const std::uint16_t mask = replyWord(2, 3);
        state_.maxAlarms = activeCount(mask);
        storeMask(module, mask, state_.maxAlarms);
        return state_.maxAlarms;
    }
    const int linked = state_.moduleLinked;
    for (int i = 0; i < modules && i < ThresholdTables::kModules; ++i) {
        // The linked module is asked directly even in a radio network; only the others need the
        // radio address.
        const bool remoteModule = state_.radio && i + 1 != linked;
        if (query(0, remoteModule ? remote(i + 1) : kLocal) != protocol::kResultOk)
            return -(i + 1);
        const std::uint16_t mask = replyWord(2, 3);
        state_.maxAlarms = static_cast<std::uint16_t>(state_.maxAlarms + activeCount(mask));
        // Each module is stored with the running total, not its own count: with 2 and 3 active
        // thresholds, the first two modules store 2 and 5.
        storeMask(i + 1, mask, state_.maxAlarms);
    }
    return state_.maxAlarms;
}

// Entry (linked module, module); without the radio only the first entry is used.
void ThresholdExchange::storeMask(int module, std::uint16_t mask, std::uint16_t maximum)
{
    if (!state_.radio && activeModules() == 1) {
        tables_.setMask(0, 0, mask, maximum);
        return;
    }
    const auto row = ThresholdTables::indexOf(state_.moduleLinked);
    const auto column = ThresholdTables::indexOf(module);
    // When either number has no index the tables stay as they are, though the module's thresholds
    // remain counted in maxAlarms.
    if (row && column)
        tables_.setMask(*row, *column, mask, maximum);
}

}  // namespace iozelvark
