/*
 * Keeps two copies of each module's thresholds, staged and in effect. A packet is first checked
 * for id and address, then either answered from the values in effect or written to one module or
 * to all of them. Slot and mask packets touch only the staged copy until a commit packet copies it
 * over, so a query in between still shows the old values. The direct setters bypass staging and
 * write both copies.
 */
#include "standin/instrument/ParameterStore.h"

#include "shared/ThresholdParameters.h"

#include <algorithm>

namespace standin {

namespace {

// Bytes of the 11-byte parameter packet.
enum PacketByte : std::size_t { B3 = 3, B4 = 4, B5 = 5, Id = 6, B7 = 7, B8 = 8 };
constexpr std::size_t kPacketSize = 11;

using namespace shared::threshold_parameters;

constexpr int kEveryModule = 64;
constexpr int kRemote = 2;
constexpr int kLevelHighBits = 0x7F;

}  // namespace

ParameterStore::Outcome ParameterStore::apply(const std::vector<std::uint8_t>& packet, int modules, int linked)
{
    Outcome outcome;
    // A module count of 0 still leaves module 1 addressable.
    modules = std::max(modules, 1);
    if (packet.size() != kPacketSize)
        return outcome;
    const int id = packet[Id];
    if (id != kQueryId && id != kMaskId && id != kCountModeId && id != kLevelId)
        return outcome;
    if (id == kQueryId && packet[B5] != kQueryValues)
        return outcome;
    const int addressing = packet[B4];
    const bool every = (addressing & kEveryModule) != 0;
    // With b4 2 and b3 4 this is module 5; other addressing without the every-module bit means the
    // linked module.
    const int addressed = (addressing & ~kEveryModule) == kRemote ? packet[B3] + 1 : linked;
    if (!every && (!valid(addressed) || addressed > modules)) {
        outcome.note = "no module " + std::to_string(addressed);
        return outcome;
    }
    // Taken only after the checks above, so a packet ignored or refused there leaves a one-shot
    // fault armed. A packet to every module uses the linked module's fault.
    outcome.fault = takeFault(every ? linked : addressed);
    if (id == kQueryId) {
        outcome.answer = query(module(every ? linked : addressed), packet[B8]);
        return outcome;
    }
    if (!every) {
        write(module(addressed), packet);
        return outcome;
    }
    // The second bound keeps the loop inside the array when the network reports more than 64
    // modules.
    for (int number = 1; number <= modules && number <= kMostModules; ++number)
        write(module(number), packet);
    return outcome;
}

void ParameterStore::write(Module& target, const std::vector<std::uint8_t>& packet)
{
    const int slotNumber = packet[B5];
    const bool slotAddressed = slotNumber >= 1 && slotNumber <= kSlots;
    // Null when b5 is outside 1 to 6, and slot writes are then skipped. In mask packets b5 selects
    // the action instead, so the pointer goes unused.
    Slot* const slot = slotAddressed ? &target.staged[static_cast<std::size_t>(slotNumber - 1)] : nullptr;
    switch (packet[Id]) {
    case kMaskId:
        if (packet[B5] == kStageMask)
            target.stagedMask = static_cast<std::uint16_t>(packet[B7] << 8 | packet[B8]);
        else if (packet[B5] == kCommit) {
            // All six slots and the mask take effect together. The staged copy stays, so the next
            // commit changes only what was staged anew.
            target.inEffect = target.staged;
            target.mask = target.stagedMask;
        }
        break;
    case kCountModeId:
        if (slot) {
            slot->count = packet[B8];
            slot->mode = packet[B7];
        }
        break;
    case kLevelId:
        if (slot) {
            slot->level = static_cast<std::uint16_t>((packet[B7] & kLevelHighBits) << 8 | packet[B8]);
            slot->active = (packet[B7] & kActiveBit) != 0;
        }
        break;
    default:
        break;
    }
}

std::array<std::uint8_t, 4> ParameterStore::query(const Module& source, int index) const
{
    // Low byte first, the reverse of the packet's order: mask 0x0102 is answered as 0, 0, 2, 1.
    if (index == 0)
        return {0, 0, static_cast<std::uint8_t>(source.mask & 0xFF), static_cast<std::uint8_t>(source.mask >> 8)};
    // An index past the last slot answers four zero bytes.
    if (index > kSlots)
        return {};
    const Slot& slot = source.inEffect[static_cast<std::size_t>(index - 1)];
    // The active flag travels in the top bit of the level: 0x0123 when active becomes 0x8123, sent
    // as 0x23, 0x81.
    const auto word = static_cast<std::uint16_t>(slot.level | (slot.active ? 0x8000 : 0));
    return {slot.count, slot.mode, static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
}

ParameterStore::AckFault ParameterStore::takeFault(int number)
{
    const auto found = faults_.find(number);
    if (found == faults_.end())
        return AckFault::None;
    const AckFault fault = found->second.fault;
    if (!found->second.persistent)
        faults_.erase(found);
    return fault;
}

void ParameterStore::setSlot(int number, int slot, const Slot& values)
{
    if (!valid(number) || slot < 1 || slot > kSlots)
        return;
    Module& target = module(number);
    // Staged as well, or the next commit would bring back the old slot.
    target.staged[static_cast<std::size_t>(slot - 1)] = values;
    target.inEffect[static_cast<std::size_t>(slot - 1)] = values;
}

std::optional<ParameterStore::Slot> ParameterStore::slot(int number, int slot) const
{
    if (!valid(number) || slot < 1 || slot > kSlots)
        return std::nullopt;
    return modules_[static_cast<std::size_t>(number - 1)].inEffect[static_cast<std::size_t>(slot - 1)];
}

void ParameterStore::setMask(int number, std::uint16_t mask)
{
    if (!valid(number))
        return;
    module(number).stagedMask = mask;
    module(number).mask = mask;
}

std::optional<std::uint16_t> ParameterStore::mask(int number) const
{
    if (!valid(number))
        return std::nullopt;
    return modules_[static_cast<std::size_t>(number - 1)].mask;
}

void ParameterStore::setAckFault(int number, AckFault fault, bool persistent)
{
    // Setting no fault disarms the module, so the map holds only real faults.
    if (fault == AckFault::None)
        faults_.erase(number);
    else
        faults_[number] = ArmedFault{fault, persistent};
}

}  // namespace standin
