#pragma once

#include "usbbridge/host/LogWriter.h"
#include "usbbridge/host/Notifier.h"
#include "usbbridge/link/BridgeTiming.h"
#include "usbbridge/link/DeviceLists.h"
#include "usbbridge/link/InstrumentProbe.h"
#include "usbbridge/link/NodeTable.h"
#include "usbbridge/link/SlotRecords.h"

#include <cstdint>
#include <mutex>
#include <span>

namespace zvfuzz {

// The bridge's parts around one instrument on the scripted wire: listed at slot 0 with its
// node open, every pause of the bridge cut to nothing, no window to post to. One for the
// process, made afresh for each input where an input can change it: the tables of every slot
// are too large to be made for each.
class BridgeNode {
public:
    static constexpr int kSlot = 0;
    static constexpr const char* kSerial = "QM3/2001        ";

    // The node with slot 0's record and the lists as new.
    static BridgeNode& fresh();

    // The input as the instrument's answers: each a 16-bit length (little-endian) and that many
    // bytes, taken by the host's writes in their order; a length past the end takes the rest.
    static void answerWrites(std::span<const std::uint8_t> input);

    std::recursive_mutex logLock;
    std::recursive_mutex fileLock;
    bridge::BridgeTiming timing;
    bridge::Notifier notifier;
    bridge::LogWriter log{logLock, notifier};
    bridge::SlotRecords records;
    bridge::NodeTable nodes;
    bridge::DeviceLists lists;
    bridge::InstrumentProbe probe{nodes, records, log, fileLock, timing};

private:
    BridgeNode();
    ~BridgeNode();
    void listInstrument();
};

}  // namespace zvfuzz
