#pragma once

#include "shared/DevicesInfoLink.h"
#include "shared/NameData.h"

#include <cstdint>

namespace iozelvark {

// What an opened instrument puts into its entry of the host's device list.
struct DeviceEntry {
    int index = -1;
    std::uint32_t linkHandle = 0;
    std::uint16_t moduleLinked = 0;
    shared::NameData site{};
};

// The host's device list record, registered once for the whole process and shared by every
// control. Only the GUI thread registers and writes it, so it needs no lock; entries outside
// the record's 64 positions are never touched.
class DeviceListRecord {
public:
    static void registerRecord(shared::DevicesInfoLink& record);
    static shared::DevicesInfoLink* registered();

    // The entry of an instrument that Open accepted: its handle, held open, its module, its site.
    static void markOpened(const DeviceEntry& entry);
    // The entry of an instrument that closes: no handle and flag bits 0-5 cleared.
    static void markClosed(int index);

private:
    static shared::DevicesInfoLink* entryRecord(int index);
};

}  // namespace iozelvark
