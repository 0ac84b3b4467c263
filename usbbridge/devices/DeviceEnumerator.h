#pragma once

#include "platform/d2xx/D2xxTypes.h"
#include "usbbridge/link/BridgeTiming.h"

#include <array>
#include <cstdint>
#include <vector>

namespace bridge {

class DeviceLists;
class InstrumentProbe;
class LogWriter;
class NodeTable;
class Notifier;
class SlotRecords;

// One enumeration: lists the D2XX nodes, probes every instrument interface among nodes 0..63,
// rebuilds currentList (a copy of the scan, or a merge that keeps the entries of instruments
// held open elsewhere in the process) and posts WEPM_DEVICES (count, openCount). Position i of
// the result is always node i.
class DeviceEnumerator {
public:
    struct Parts {
        NodeTable& nodes;
        InstrumentProbe& probe;
        SlotRecords& records;
        DeviceLists& lists;
        LogWriter& log;
        const Notifier& notifier;
        const BridgeTiming& timing;
    };

    explicit DeviceEnumerator(Parts parts);

    // programId 8 logs every node.
    void getListDevices(std::int32_t programId);

private:
    // The handle number of each held node, as the driver reported it (0 when unknown).
    using HeldNumbers = std::array<std::uint32_t, 64>;

    std::vector<FT_DEVICE_LIST_INFO_NODE> listNodes() const;
    void scanNodes(const std::vector<FT_DEVICE_LIST_INFO_NODE>& nodes, bool dump, HeldNumbers& held);
    void probeNode(int position, const FT_DEVICE_LIST_INFO_NODE& node, HeldNumbers& held);
    bool probeInstrument(int position);
    void readIdentityTexts(int position);
    void dumpNode(int position, const FT_DEVICE_LIST_INFO_NODE& node);
    void merge(const HeldNumbers& held);
    static bool accepted(const FT_DEVICE_LIST_INFO_NODE& node);

    Parts parts_;
};

}  // namespace bridge
