// The bridge's memory queries of an open instrument on a wire whose every byte is the input's:
// partition2Seconds (the status record, then the memory reply) and tictac (the memory reply
// again). The input is the instrument's answers, one per write of the host (see BridgeNode).
// The seconds are never negative and always a multiple of 12; tictac on a clock that stands
// still takes no time.

#include "platform/time/ManualClock.h"
#include "tests/fuzz/support/BridgeNode.h"
#include "tests/fuzz/support/ScriptedWire.h"
#include "usbbridge/devices/InstrumentQueries.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zvfuzz::ScriptedWire::reset();
    zvfuzz::BridgeNode& node = zvfuzz::BridgeNode::fresh();
    zvfuzz::BridgeNode::answerWrites(std::span(data, size));
    const bridge::InstrumentQueries queries({node.lists, node.nodes, node.probe, node.records});
    const std::int32_t seconds = queries.partition2Seconds(zvfuzz::BridgeNode::kSerial);
    if (seconds < 0 || seconds % 12 != 0)
        std::abort();
    const platform::ManualClock clock;
    if (queries.tictac(zvfuzz::BridgeNode::kSerial, clock) != 0)
        std::abort();
    return 0;
}
