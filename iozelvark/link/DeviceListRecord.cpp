/*
 * Keeps one process-wide pointer to the host's device list record and writes an instrument's entry
 * when it opens or closes. Both writers go through entryRecord, so a call before registration or
 * with an index out of range does nothing.
 */
#include "iozelvark/link/DeviceListRecord.h"

namespace iozelvark {

namespace {

constexpr std::uint32_t kFlagsClearedOnClose = 0x3F;

shared::DevicesInfoLink* gRecord = nullptr;

}  // namespace

void DeviceListRecord::registerRecord(shared::DevicesInfoLink& record)
{
    // Only the address is kept, so the record must outlive every later use.
    gRecord = &record;
}

shared::DevicesInfoLink* DeviceListRecord::registered()
{
    return gRecord;
}

void DeviceListRecord::markOpened(const DeviceEntry& entry)
{
    shared::DevicesInfoLink* const record = entryRecord(entry.index);
    if (!record)
        return;
    const auto i = static_cast<std::size_t>(entry.index);
    record->linkHandle[i] = entry.linkHandle;
    // Set with OR, so other flag bits of the entry stay.
    record->flags[i] |= shared::DevicesInfoLink::kFlagOpen;
    record->moduleLinked[i] = entry.moduleLinked;
    record->site[i] = entry.site;
}

void DeviceListRecord::markClosed(int index)
{
    shared::DevicesInfoLink* const record = entryRecord(index);
    if (!record)
        return;
    const auto i = static_cast<std::size_t>(index);
    record->linkHandle[i] = 0;
    // Bits from 6 up survive: 0xC1 becomes 0xC0. Module and site also keep their last values.
    record->flags[i] &= ~kFlagsClearedOnClose;
}

shared::DevicesInfoLink* DeviceListRecord::entryRecord(int index)
{
    if (index < 0 || index >= static_cast<int>(shared::DevicesInfoLink::kEntries))
        return nullptr;
    return gRecord;
}

}  // namespace iozelvark
