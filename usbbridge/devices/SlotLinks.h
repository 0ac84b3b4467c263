#pragma once

#include "usbbridge/link/BridgeTiming.h"

#include <cstdint>
#include <functional>

namespace bridge {

class DeviceLists;
class InstrumentProbe;
class NodeTable;
class Notifier;
class SlotRecords;

// Opening and closing the node of a listed slot outside an enumeration: openUSB_ opens by the
// location kept from the last scan, and the handle stays the slot's node handle until closeNode
// or the release of the library closes it.
class SlotLinks {
public:
    struct Parts {
        NodeTable& nodes;
        InstrumentProbe& probe;
        SlotRecords& records;
        DeviceLists& lists;
        const Notifier& notifier;
        const BridgeTiming& timing;
    };

    // Work of other parts of the bridge that must end before a slot's node closes.
    struct CloseHooks {
        std::function<void(int slot)> closeAlarmReader;
        std::function<void(int slot)> finishDownload;
    };

    explicit SlotLinks(Parts parts);

    CloseHooks& closeHooks();

    // The model code accepted without a ping (0: ping first).
    void setDevice(std::int32_t kind);
    std::int32_t device() const;

    // runEnumeration is called for a bad slot, which re-lists the devices.
    std::int32_t openUSB(std::int32_t slot, const std::function<void()>& runEnumeration);
    void closeNode(int slot, bool post);
    void closeUSB(const char* serial);

private:
    std::int32_t failOpen(std::int32_t slot, std::int32_t result);
    std::int32_t acceptedKind(int slot);

    Parts parts_;
    CloseHooks hooks_;
    std::int32_t forcedKind_ = 0;
};

}  // namespace bridge
