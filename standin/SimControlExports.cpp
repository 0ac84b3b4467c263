// Test control of the simulated instruments; see SimControl.h.

#include "standin/SimControl.h"

#include "standin/Bus.h"
#include "standin/Instrument.h"
#include "standin/InstrumentMemory.h"
#include "standin/Node.h"
#include "standin/StreamCommands.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

using standin::Bus;
using standin::Instrument;
using standin::InstrumentFaults;
using standin::InstrumentMemory;
using standin::InstrumentState;
using standin::Node;
using standin::ReplyFaults;

// The one failure value of these calls. Results that count bytes, nodes or lines are zero or more,
// so a caller can tell a refusal from an empty answer.
constexpr int kRefused = -1;

// Looks the node up and runs operation on it, giving kRefused when the index names no node or
// memory runs out. Because of noexcept, an exception other than std::bad_alloc ends the process
// instead of crossing into the caller.
template <typename Operation>
int onNode(int index, Operation&& operation) noexcept
{
    try {
        // The shared pointer keeps the node alive until operation returns, even if another thread
        // unplugs it or resets the bus meanwhile.
        const auto node = Bus::instance().node(index);
        return node ? operation(*node) : kRefused;
    } catch (const std::bad_alloc&) {
        return kRefused;
    }
}

// The fault is a plain function pointer, so the lambdas passed in cannot capture; value carries
// their one argument, and faults without one ignore it.
int armFaults(int index, void (*arm)(ReplyFaults&, int), int value)
{
    return onNode(index, [&](Node& node) {
        node.armFaults([&](ReplyFaults& faults) { arm(faults, value); });
        return 0;
    });
}

// Runs operation on the node's instrument state with the node locked.
template <typename Operation>
int onState(int index, Operation&& operation) noexcept
{
    return onNode(index, [&](Node& node) {
        // inspect returns nothing, so the callback's answer travels out through this variable.
        int result = kRefused;
        node.inspect([&](Instrument& instrument) { result = operation(instrument.state()); });
        return result;
    });
}

// Copies at most size bytes but returns the full length, so a caller can ask with a null buffer
// first and allocate afterwards. With 10 bytes stored and size 4, it copies 4 and returns 10.
int copyOut(const std::vector<std::uint8_t>& bytes, void* buffer, int size)
{
    if (buffer && size > 0)
        std::memcpy(buffer, bytes.data(), std::min(bytes.size(), static_cast<std::size_t>(size)));
    return static_cast<int>(bytes.size());
}

// Shared by the info and status words; info picks the array. Only the low 16 bits of value are
// kept, so 65537 is stored as 1 and -1 as 65535.
int setRecordWord(int index, int word, int value, bool info)
{
    if (word < 0 || word >= static_cast<int>(InstrumentState::kRecordWords))
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        (info ? state.infoWords : state.statusWords)[static_cast<std::size_t>(word)] = static_cast<std::uint16_t>(value);
        return 0;
    });
}

}  // namespace

void ZvSim_Reset(void)
{
    Bus::instance().reset();
}

// Returns 0, or the line of the first parse error. The parsed configuration replaces the nodes in
// both cases.
int ZvSim_Configure(const char* text)
{
    // A string_view cannot be built from a null pointer, hence the substitute.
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

// Returns the log's length without the terminator, so a complete copy needs a buffer one byte
// larger. With 11 characters and size 8, 7 are copied, a null follows and 11 is returned.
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

// The delay counts in simulated milliseconds, since the node adds it to its simulated clock; the
// real wait depends on the time scale.
int ZvSim_DelayNextReply(int index, int milliseconds)
{
    if (milliseconds < 0)
        return kRefused;
    return armFaults(index, [](ReplyFaults& faults, int value) { faults.delay(value); }, milliseconds);
}

int ZvSim_TruncateNextReply(int index, int bytes)
{
    // A negative count would turn into a huge std::size_t in the cast below.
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

// Goes to the bus rather than through onNode, because the node table itself changes. Later nodes
// shift: after unplugging 0, the former node 1 answers to index 0.
int ZvSim_Unplug(int index)
{
    try {
        return Bus::instance().unplug(index) ? 0 : kRefused;
    } catch (const std::bad_alloc&) {
        return kRefused;
    }
}

int ZvSim_SetHeldElsewhere(int index, int held)
{
    return onNode(index, [&](Node& node) {
        node.setHeldElsewhere(held != 0);
        return 0;
    });
}

// Files the cut under its command and argument in the instrument's state, apart from the
// next-reply faults that the node keeps. A second call with the same pair replaces the length.
int ZvSim_CutReply(int index, int command, int argument, int bytes)
{
    if (bytes < 0)
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        state.cutReplies[{command, argument}] = static_cast<std::size_t>(bytes);
        return 0;
    });
}

// Refused when nobody holds the node open. A null pointer is accepted only with a count of 0.
int ZvSim_InjectRx(int index, const void* bytes, int count)
{
    if (count < 0 || (!bytes && count > 0))
        return kRefused;
    return onNode(index, [&](Node& node) {
        const auto* first = static_cast<const std::uint8_t*>(bytes);
        return node.inject(std::vector<std::uint8_t>(first, first + count)) ? 0 : kRefused;
    });
}

int ZvSim_SetInfoWord(int index, int word, int value)
{
    return setRecordWord(index, word, value, true);
}

int ZvSim_SetStatusWord(int index, int word, int value)
{
    return setRecordWord(index, word, value, false);
}

// A missing region gives kRefused, while an empty one gives 0.
int ZvSim_HeaderRegion(int index, int partition, void* buffer, int size)
{
    return onState(index, [&](InstrumentState& state) {
        const std::vector<std::uint8_t>* region = InstrumentMemory::headerRegion(state, partition);
        return region ? copyOut(*region, buffer, size) : kRefused;
    });
}

// Overwrites bytes inside an existing region and never grows it: offset 6 with count 4 needs a
// region of at least 10 bytes, otherwise nothing is written.
int ZvSim_SetHeaderBytes(int index, int partition, int offset, const void* bytes, int count)
{
    if (offset < 0 || count < 0 || (!bytes && count > 0))
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        std::vector<std::uint8_t>* region = InstrumentMemory::headerRegion(state, partition);
        // Both values are known to be non-negative here, and adding them as std::size_t avoids the
        // overflow that an int sum could have.
        if (!region || static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > region->size())
            return kRefused;
        std::memcpy(region->data() + offset, bytes, static_cast<std::size_t>(count));
        return 0;
    });
}

int ZvSim_SetMemorySectors(int index, unsigned int sectors)
{
    return onState(index, [&](InstrumentState& state) {
        state.memorySectors = sectors;
        return 0;
    });
}

// Follows the same length and terminator rules as ZvSim_WireLog. The text is copied while the node
// is locked, since committed() is held here by reference.
int ZvSim_Clock(int index, char* buffer, int size)
{
    return onState(index, [&](InstrumentState& state) {
        const std::string& text = state.clock.committed();
        if (buffer && size > 0) {
            const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size) - 1);
            std::memcpy(buffer, text.data(), copied);
            buffer[copied] = '\0';
        }
        return static_cast<int>(text.size());
    });
}

int ZvSim_ChannelTable(int index, void* buffer, int size)
{
    return onState(index, [&](InstrumentState& state) { return copyOut(state.channelTable, buffer, size); });
}

int ZvSim_NameData(int index, void* buffer, int size)
{
    return onState(index, [&](InstrumentState& state) { return copyOut(state.nameData, buffer, size); });
}

// The length copied is that of parameterReply, so the caller's block must hold at least that many
// bytes.
int ZvSim_SetParameterReply(int index, const void* bytes4)
{
    if (!bytes4)
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        std::memcpy(state.parameterReply.data(), bytes4, state.parameterReply.size());
        return 0;
    });
}

// An id that was not stored returns 0, the same as a stored empty value; kRefused means that the
// node was not reached.
int ZvSim_Parameter(int index, int id, void* buffer, int size)
{
    return onState(index, [&](InstrumentState& state) {
        const auto found = state.parameters.find(id);
        return found == state.parameters.end() ? 0 : copyOut(found->second, buffer, size);
    });
}

int ZvSim_SetFault(int index, int fault, int value, int persistent)
{
    // The range is checked before the cast, so that only numbers from 1 to kLast become a Fault.
    if (fault < 1 || fault > InstrumentFaults::kLast)
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        state.faults.arm(static_cast<InstrumentFaults::Fault>(fault), value, persistent != 0);
        return 0;
    });
}

// Clears the faults in the instrument's state only. Those armed by the next-reply calls and by
// ZvSim_RefuseNextOpen live in the node and stay armed.
int ZvSim_ClearFaults(int index)
{
    return onState(index, [](InstrumentState& state) {
        state.faults.clear();
        return 0;
    });
}

int ZvSim_SetStreamOptions(int index, int paced, int confirmDelayMs)
{
    if (confirmDelayMs < 0)
        return kRefused;
    return onNode(index, [&](Node& node) {
        node.setStreamOptions(paced != 0, confirmDelayMs);
        return 0;
    });
}

// Either pointer may be null to skip that counter. Both are read in one inspect call, so they
// describe the same locked state.
int ZvSim_StreamCounters(int index, unsigned int* framesMade, unsigned int* framesSent)
{
    return onNode(index, [&](Node& node) {
        node.inspect([&](Instrument& instrument) {
            if (framesMade)
                *framesMade = standin::StreamCommands::framesMade(instrument, instrument.now());
            if (framesSent)
                *framesSent = instrument.state().stream.nextFrame;
        });
        return 0;
    });
}
