/*
 * Builds the one node that callers share and hands an input's bytes to the wire as answers. The
 * constructor opens slot 0 through the scripted D2XX library; each fresh() then replaces that
 * slot's record and the lists and lists the instrument again, while the open node and its timing
 * stay.
 */
#include "tests/fuzz/support/BridgeNode.h"

#include "platform/d2xx/D2xxLibrary.h"
#include "tests/fuzz/support/ScriptedWire.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>

namespace zvfuzz {

namespace {

const platform::d2xx::D2xxLibrary& d2xx()
{
    static const platform::d2xx::D2xxLibrary loaded(ScriptedWire::libraryPath());
    if (!loaded.loaded())
        std::abort();
    return loaded;
}

bridge::BridgeTiming withoutPauses()
{
    bridge::BridgeTiming timing;
    timing.stopSettle = std::chrono::milliseconds(0);
    timing.drainPass = std::chrono::milliseconds(0);
    timing.openSettle = std::chrono::milliseconds(0);
    timing.closeSettle = std::chrono::milliseconds(0);
    timing.releaseWait = std::chrono::milliseconds(0);
    timing.downloadRetryPause = std::chrono::milliseconds(0);
    timing.abortSettle = std::chrono::milliseconds(0);
    return timing;
}

}  // namespace

BridgeNode& BridgeNode::fresh()
{
    static BridgeNode node;
    node.records[kSlot] = bridge::SlotRecord{};
    node.lists = bridge::DeviceLists{};
    node.listInstrument();
    return node;
}

BridgeNode::BridgeNode() : timing(withoutPauses())
{
    // This static is completed inside the constructor, before the node is, so at exit it is
    // destroyed after the node and still exists when the destructor closes the slot.
    nodes.setLibrary(&d2xx());
    if (nodes.openByIndex(kSlot) != platform::d2xx::FT_OK)
        std::abort();
}

BridgeNode::~BridgeNode()
{
    nodes.close(kSlot);
}

void BridgeNode::listInstrument()
{
    shared::DevicesInfoLink& current = lists.current();
    current.count = 1;
    current.openCount = 1;
    current.flags[kSlot] = shared::DevicesInfoLink::kFlagInstrument | shared::DevicesInfoLink::kFlagOpen;
    const std::string_view serial(kSerial);
    std::copy(serial.begin(), serial.end(), current.serial[kSlot].begin());
}

void BridgeNode::answerWrites(std::span<const std::uint8_t> input)
{
    while (input.size() >= 2) {
        // The bytes 03 00 and five more give an answer of 3 and leave 2, read as the next length.
        // A length of 0 queues an empty answer, which still uses up one write.
        const std::size_t length = std::min<std::size_t>(input[0] | input[1] << 8, input.size() - 2);
        ScriptedWire::answerLaterWrite(input.subspan(2, length));
        input = input.subspan(2 + length);
    }
}

}  // namespace zvfuzz
