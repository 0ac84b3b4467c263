// Test control of the simulated instruments; see SimControl.h.

#include "standin/SimControl.h"

#include "standin/Bus.h"
#include "standin/Node.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

using standin::Bus;
using standin::Node;
using standin::ReplyFaults;

constexpr int kRefused = -1;

template <typename Operation>
int onNode(int index, Operation&& operation) noexcept
{
    try {
        const auto node = Bus::instance().node(index);
        return node ? operation(*node) : kRefused;
    } catch (const std::bad_alloc&) {
        return kRefused;
    }
}

int armFaults(int index, void (*arm)(ReplyFaults&, int), int value)
{
    return onNode(index, [&](Node& node) {
        node.armFaults([&](ReplyFaults& faults) { arm(faults, value); });
        return 0;
    });
}

}  // namespace

void ZvSim_Reset(void)
{
    Bus::instance().reset();
}

int ZvSim_Configure(const char* text)
{
    return Bus::instance().configure(text ? text : "");
}

int ZvSim_NodeCount(void)
{
    return Bus::instance().nodeCount();
}

int ZvSim_SetTimeScale(double factor)
{
    return Bus::instance().setTimeScale(factor) ? 0 : kRefused;
}

double ZvSim_TimeScale(void)
{
    return Bus::instance().clock().scale();
}

double ZvSim_Now(void)
{
    return Bus::instance().clock().now();
}

int ZvSim_WireLog(int index, char* buffer, int size)
{
    return onNode(index, [&](Node& node) {
        const std::string text = node.wireLog();
        if (buffer && size > 0) {
            const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size) - 1);
            std::memcpy(buffer, text.data(), copied);
            buffer[copied] = '\0';
        }
        return static_cast<int>(text.size());
    });
}

int ZvSim_ClearWireLog(int index)
{
    return onNode(index, [](Node& node) {
        node.clearWireLog();
        return 0;
    });
}

int ZvSim_DropNextReply(int index)
{
    return armFaults(index, [](ReplyFaults& faults, int) { faults.drop(); }, 0);
}

int ZvSim_DelayNextReply(int index, int milliseconds)
{
    if (milliseconds < 0)
        return kRefused;
    return armFaults(index, [](ReplyFaults& faults, int value) { faults.delay(value); }, milliseconds);
}

int ZvSim_TruncateNextReply(int index, int bytes)
{
    if (bytes < 0)
        return kRefused;
    return armFaults(index, [](ReplyFaults& faults, int value) {
        faults.truncate(static_cast<std::size_t>(value));
    }, bytes);
}

int ZvSim_CorruptNextReply(int index)
{
    return armFaults(index, [](ReplyFaults& faults, int) { faults.corrupt(); }, 0);
}

int ZvSim_RefuseNextOpen(int index)
{
    return onNode(index, [](Node& node) {
        node.refuseNextOpen();
        return 0;
    });
}

int ZvSim_InjectRx(int index, const void* bytes, int count)
{
    if (count < 0 || (!bytes && count > 0))
        return kRefused;
    return onNode(index, [&](Node& node) {
        const auto* first = static_cast<const std::uint8_t*>(bytes);
        return node.inject(std::vector<std::uint8_t>(first, first + count)) ? 0 : kRefused;
    });
}
