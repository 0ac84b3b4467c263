// Test control of the simulated instruments; see SimControl.h.

#include "standin/exports/SimControl.h"

#include "standin/bus/Bus.h"
#include "standin/exports/DriverCallTime.h"
#include "standin/instrument/Instrument.h"
#include "standin/memory/InstrumentMemory.h"
#include "standin/memory/MemoryRecording.h"
#include "standin/bus/Node.h"
#include "standin/memory/PartitionMemory.h"
#include "standin/memory/RangeCommands.h"
#include "standin/stream/StreamCommands.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

using standin::Bus;
using standin::Instrument;
using standin::InstrumentFaults;
using standin::InstrumentMemory;
using standin::InstrumentState;
using standin::Node;
using standin::PartitionMemory;
using standin::RangeFault;
using standin::ReplyFaults;

// One value covers each refusal in these functions: an unknown node index, an argument out of
// range, a missing partition or slot, or no memory left. A caller can't tell them apart from the
// result.
constexpr int kRefused = -1;

// Common entry for calls that address one node. A missing node and std::bad_alloc both become -1,
// so neither reaches the C caller. Other exceptions aren't caught here, and because the function
// is noexcept they would end the process.
template <typename Operation>
int onSimNode(int index, Operation&& operation) noexcept
{
    try {
        const auto node = Bus::instance().node(index);
        return node ? operation(*node) : kRefused;
    } catch (const std::bad_alloc&) {
        return kRefused;
    }
}

// The fault is passed as a plain function pointer, so the lambdas handed in can't capture
// anything. Whatever number they need travels through value instead.
int armFaults(int index, void (*arm)(ReplyFaults&, int), int value)
{
    return onSimNode(index, [&](Node& node) {
        node.armFaults([&](ReplyFaults& faults) { arm(faults, value); });
        return 0;
    });
}

// Runs operation on the node's instrument state with the node locked.
template <typename Operation>
int onState(int index, Operation&& operation) noexcept
{
    // inspect hands the instrument to a callback, so the operation's result is carried out through
    // a captured local. It starts as a refusal and is overwritten once the operation has run.
    return onSimNode(index, [&](Node& node) {
        int result = kRefused;
        node.inspect([&](Instrument& instrument) { result = operation(instrument.state()); });
        return result;
    });
}

// Returns the full size even when less was copied, so a call with a null buffer or size 0 asks for
// the size needed. With 96 bytes and a size of 10, 10 bytes are copied and 96 is returned.
int copyOut(const std::vector<std::uint8_t>& bytes, void* buffer, int size)
{
    if (buffer && size > 0)
        std::memcpy(buffer, bytes.data(), std::min(bytes.size(), static_cast<std::size_t>(size)));
    return static_cast<int>(bytes.size());
}

// An image or range copied out, or -1 when there is none or it is too large for the result.
int copyOutSectors(const std::vector<std::uint8_t>& bytes, void* buffer, int size)
{
    // An empty vector means there is nothing to show, which must differ from a valid size. The
    // upper limit is there because the size is returned as an int.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return kRefused;
    return copyOut(bytes, buffer, size);
}

// Only the low 16 bits of value are kept: -1 is stored as 0xFFFF and 65536 as 0. The word index is
// checked before the node is looked up, as the array access itself has no bounds check.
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

int ZvSim_Configure(const char* text)
{
    // A null text is passed on as an empty one, so configure receives a valid string pointer
    // either way.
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

double ZvSim_DriverCpuSeconds(void)
{
    return standin::DriverCallTime::totalSeconds();
}

double ZvSim_DriverWaitCpuSeconds(void)
{
    return standin::DriverCallTime::waitSeconds();
}

// Copies as much of the log as fits and ends it with a NUL, but returns the whole length without
// the NUL. A 10-character log with size 5 gives 4 characters and a NUL, and returns 10. A buffer
// for the whole text therefore needs the result plus one.
int ZvSim_WireLog(int index, char* buffer, int size)
{
    return onSimNode(index, [&](Node& node) {
        const std::string text = node.wireLog();
        if (buffer && size > 0) {
            const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size) - 1);
            std::memcpy(buffer, text.data(), copied);
            buffer[copied] = '\0';
        }
        return static_cast<int>(text.size());
    });
}

void ZvSim_KeepWholeWireLog(int whole)
{
    // A static setting of the log class, which is why there is no node index here.
    standin::WireLog::keepWhole(whole != 0);
}

int ZvSim_ClearWireLog(int index)
{
    return onSimNode(index, [](Node& node) {
        node.clearWireLog();
        return 0;
    });
}

int ZvSim_DropNextReply(int index)
{
    // The 0 only fills the value parameter of armFaults; this fault ignores it.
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
    // Refused before the cast below, since a negative count would turn into a huge std::size_t.
    // Zero is accepted.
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
    return onSimNode(index, [](Node& node) {
        node.refuseNextOpen();
        return 0;
    });
}

int ZvSim_Unplug(int index)
{
    // Unplugging acts on the bus and not on a node found beforehand, so it doesn't go through
    // onSimNode and has to turn std::bad_alloc into a refusal itself.
    try {
        return Bus::instance().unplug(index) ? 0 : kRefused;
    } catch (const std::bad_alloc&) {
        return kRefused;
    }
}

int ZvSim_SetHeldElsewhere(int index, int held)
{
    return onSimNode(index, [&](Node& node) {
        node.setHeldElsewhere(held != 0);
        return 0;
    });
}

// Marks the reply to one command and argument pair; a second call for the same pair replaces the
// first. Instrument::reply uses the mark once: with 1, 0 and 10 bytes, the next reply to frame 1,0
// ends after at most 10 bytes. With 0 bytes that reply isn't sent at all.
int ZvSim_CutReply(int index, int command, int argument, int bytes)
{
    if (bytes < 0)
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        state.cutReplies[{command, argument}] = static_cast<std::size_t>(bytes);
        return 0;
    });
}

int ZvSim_InjectRx(int index, const void* bytes, int count)
{
    // A null pointer is accepted with count 0. Adding 0 to it is valid, and the vector built below
    // is then empty.
    if (count < 0 || (!bytes && count > 0))
        return kRefused;
    return onSimNode(index, [&](Node& node) {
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

int ZvSim_HeaderRegion(int index, int partition, void* buffer, int size)
{
    // A null region means this partition has none and gives -1. Otherwise the result is the
    // region's full size, as copyOut reports it.
    return onState(index, [&](InstrumentState& state) {
        const std::vector<std::uint8_t>* region = InstrumentMemory::headerRegion(state, partition);
        return region ? copyOut(*region, buffer, size) : kRefused;
    });
}

// Overwrites bytes inside an existing header region and doesn't make it longer. In a 100-byte
// region, offset 96 with 4 bytes fits exactly, while 5 bytes are refused. Both numbers are known
// not to be negative before they are cast, and the sum of two ints can't overflow an unsigned type
// of 32 bits or more.
int ZvSim_SetHeaderBytes(int index, int partition, int offset, const void* bytes, int count)
{
    if (offset < 0 || count < 0 || (!bytes && count > 0))
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        std::vector<std::uint8_t>* region = InstrumentMemory::headerRegion(state, partition);
        if (!region || static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > region->size())
            return kRefused;
        std::memcpy(region->data() + offset, bytes, static_cast<std::size_t>(count));
        return 0;
    });
}

int ZvSim_SetPartition(int index, int partition, unsigned int base, unsigned int written, unsigned int length,
                       unsigned int wrap, int channels)
{
    // The geometry stores the channel count in 16 bits, so a larger number would be cut without
    // notice.
    if (channels < 0 || channels > UINT16_MAX)
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        const PartitionMemory::Geometry geometry{base, written, length, wrap, static_cast<std::uint16_t>(channels)};
        return PartitionMemory::setGeometry(state, partition, geometry) ? 0 : kRefused;
    });
}

int ZvSim_PartitionImage(int index, int partition, void* buffer, int size)
{
    return onState(index, [&](InstrumentState& state) {
        return copyOutSectors(PartitionMemory::image(state, partition), buffer, size);
    });
}

int ZvSim_RangeSectors(int index, int partition, unsigned int start, unsigned int count, void* buffer, int size)
{
    // Multiplied in 64 bits, because a large count would wrap in 32 bits and pass the test.
    // Checking here also avoids building a range whose size couldn't be returned.
    if (std::uint64_t{count} * InstrumentMemory::kSectorSize > static_cast<std::uint64_t>(INT_MAX))
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        // The partition is checked before the count, so an empty range gives 0 in an existing
        // partition and -1 in a missing one. Without the early 0, copyOutSectors would refuse the
        // empty range.
        if (!InstrumentMemory::hasPartition(state, partition))
            return kRefused;
        if (count == 0)
            return 0;
        return copyOutSectors(PartitionMemory::rangeSectors(state, partition, start, count), buffer, size);
    });
}

// There is no length parameter: nameData must point to at least as many bytes as the instrument's
// own name data holds, which initialState builds from four fields of NodeConfig::kNameWidth.
int ZvSim_SetPartitionSite(int index, int partition, const void* nameData)
{
    if (!nameData)
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        const auto* first = static_cast<const std::uint8_t*>(nameData);
        const std::vector<std::uint8_t> names(first, first + state.nameData.size());
        return InstrumentMemory::setPartitionSite(state, partition, names) ? 0 : kRefused;
    });
}

int ZvSim_SetRangeFault(int index, int fault, int afterBlocks, int value)
{
    // The range check comes first because the number is cast straight to RangeFault::Kind. 0 isn't
    // a way to disarm the fault; ZvSim_ClearFaults does that.
    if (fault < 1 || fault > RangeFault::kLast || afterBlocks < 0)
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        state.range.fault = RangeFault{static_cast<RangeFault::Kind>(fault), afterBlocks, value};
        return 0;
    });
}

// Returns 1 when a range was released, 0 when there was nothing to release and -1 for an unknown
// node.
int ZvSim_ReleaseRange(int index)
{
    return onSimNode(index, [](Node& node) {
        bool released = false;
        node.inspect([&](Instrument& instrument) { released = standin::RangeCommands::release(instrument); });
        // Called after inspect has returned, so outside the locked section, and whether or not
        // something was released.
        node.wake();
        return released ? 1 : 0;
    });
}

// Either pointer may be null when that value isn't wanted. Both values are read in one locked
// visit, so they belong to the same moment.
int ZvSim_RangeState(int index, unsigned int* blocksSent, int* held)
{
    return onState(index, [&](InstrumentState& state) {
        if (blocksSent)
            *blocksSent = state.range.blocksSent;
        if (held)
            *held = state.range.held ? 1 : 0;
        return 0;
    });
}

int ZvSim_SetMemorySectors(int index, unsigned int sectors)
{
    // HostCommands::memory reads this field when it answers 18,2, so the next such reply carries
    // the new size.
    return onState(index, [&](InstrumentState& state) {
        state.memorySectors = sectors;
        return 0;
    });
}

// Follows the same rules as ZvSim_WireLog: the copy is cut to fit and ends with a NUL, and the
// result is the full text length.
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
    // An empty table gives 0 here and not -1, because copyOut is used without the check for empty
    // data.
    return onState(index, [&](InstrumentState& state) { return copyOut(state.channelTable, buffer, size); });
}

int ZvSim_NameData(int index, void* buffer, int size)
{
    return onState(index, [&](InstrumentState& state) { return copyOut(state.nameData, buffer, size); });
}

int ZvSim_SetParameterReply(int index, const void* bytes4)
{
    // The number of bytes read is the size of parameterReply, so the caller's block must be at
    // least that long.
    if (!bytes4)
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        std::memcpy(state.parameterReply.data(), bytes4, state.parameterReply.size());
        return 0;
    });
}

// An id without a stored value returns 0, just as a stored but empty value does.
int ZvSim_Parameter(int index, int id, void* buffer, int size)
{
    return onState(index, [&](InstrumentState& state) {
        const auto found = state.parameters.find(id);
        return found == state.parameters.end() ? 0 : copyOut(found->second, buffer, size);
    });
}

// What value means depends on the fault: IdentityCommands reads it as a text length for
// VersionLength and as an offset to the record's sum for WordSum.
int ZvSim_SetFault(int index, int fault, int value, int persistent)
{
    if (fault < 1 || fault > InstrumentFaults::kLast)
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        state.faults.arm(static_cast<InstrumentFaults::Fault>(fault), value, persistent != 0);
        return 0;
    });
}

int ZvSim_ClearFaults(int index)
{
    // Range faults are kept apart from the other instrument faults, so both places have to be
    // cleared. Replies marked by ZvSim_CutReply stay marked.
    return onState(index, [](InstrumentState& state) {
        state.faults.clear();
        state.range.fault.reset();
        return 0;
    });
}

int ZvSim_SetStreamOptions(int index, int paced, int confirmDelayMs)
{
    if (confirmDelayMs < 0)
        return kRefused;
    return onSimNode(index, [&](Node& node) {
        node.setStreamOptions(paced != 0, confirmDelayMs);
        return 0;
    });
}

int ZvSim_SetLinkRate(int index, double bytesPerSecond)
{
    // Written as a negated comparison so that NaN is refused too; a plain test for less than zero
    // would let it through. A rate of 0 is accepted.
    if (!(bytesPerSecond >= 0.0))
        return kRefused;
    return onSimNode(index, [&](Node& node) {
        node.setLinkRate(bytesPerSecond);
        return 0;
    });
}

int ZvSim_StreamCounters(int index, unsigned int* framesMade, unsigned int* framesSent)
{
    return onSimNode(index, [&](Node& node) {
        // The frames made are worked out for the present moment, while the frames sent are read
        // from the stream's state. Taking both in one inspect call keeps the pair consistent.
        node.inspect([&](Instrument& instrument) {
            if (framesMade)
                *framesMade = standin::StreamCommands::framesMade(instrument, instrument.now());
            if (framesSent)
                *framesSent = instrument.state().stream.nextFrame;
        });
        return 0;
    });
}

int ZvSim_SkipFramesAtResume(int index, int frames)
{
    return onState(index, [&](InstrumentState& state) {
        state.stream.resumeSkipFrames = frames;
        return 0;
    });
}

int ZvSim_SetStrayBytes(int index, int bytes, int everyBlocks, double mostApartMs, unsigned int seed)
{
    if (bytes < 0 || everyBlocks < 0 || !(mostApartMs >= 0.0))
        return kRefused;
    // Goes through inspect directly and not through onState, because the setting also needs the
    // instrument's current time.
    return onSimNode(index, [&](Node& node) {
        node.inspect([&](Instrument& instrument) {
            instrument.state().stream.stray.set(static_cast<std::size_t>(bytes), everyBlocks, mostApartMs, seed, instrument.now());
        });
        return 0;
    });
}

int ZvSim_SetAlarmBuffer(int index, const unsigned short* words, int count)
{
    // A count of 0 is valid with a null pointer and leaves the buffer empty, since assign replaces
    // the old words.
    if (count < 0 || (count > 0 && !words))
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        state.alarmHistory.bufferWords.assign(words, words + count);
        return 0;
    });
}

int ZvSim_SetAlarmEntries(int index, const unsigned int* keys, const unsigned short* masks, int count)
{
    if (count < 0 || (count > 0 && (!keys || !masks)))
        return kRefused;
    // The new list replaces the old one. keys[i] and masks[i] form one entry, so both arrays must
    // hold count elements.
    return onState(index, [&](InstrumentState& state) {
        state.alarmHistory.entries.clear();
        for (int i = 0; i < count; ++i)
            state.alarmHistory.entries.push_back({keys[i], masks[i]});
        return 0;
    });
}

int ZvSim_SetThreshold(int index, int module, int slot, int level, int count, int mode, int active)
{
    // The limits keep the casts below lossless: count and mode go into one byte each, level into
    // 16 bits.
    if (level < 0 || level > 0x7FFF || count < 0 || count > 0xFF || mode < 0 || mode > 0xFF)
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        // The slot is looked up first so that an unknown module or slot is reported as a refusal
        // and setSlot isn't called for it.
        if (!state.thresholds.slot(module, slot))
            return kRefused;
        state.thresholds.setSlot(module, slot,
                                 {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(mode),
                                  static_cast<std::uint16_t>(level), active != 0});
        return 0;
    });
}

// values must have room for four ints: level, count, mode and active as 0 or 1. On a refusal they
// are left as they were.
int ZvSim_Threshold(int index, int module, int slot, int* values)
{
    if (!values)
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        const auto found = state.thresholds.slot(module, slot);
        if (!found)
            return kRefused;
        values[0] = found->level;
        values[1] = found->count;
        values[2] = found->mode;
        values[3] = found->active ? 1 : 0;
        return 0;
    });
}

int ZvSim_SetAlarmMask(int index, int module, int mask)
{
    return onState(index, [&](InstrumentState& state) {
        // Tests whether the module has a mask, not whether the mask is 0. The new mask keeps its
        // low 16 bits, so 0x1FFFF is stored as 0xFFFF.
        if (!state.thresholds.mask(module))
            return kRefused;
        state.thresholds.setMask(module, static_cast<std::uint16_t>(mask));
        return 0;
    });
}

int ZvSim_AlarmMask(int index, int module)
{
    return onState(index, [&](InstrumentState& state) {
        const auto mask = state.thresholds.mask(module);
        // A mask of 0 is returned as 0; -1 is kept for a module that has none.
        return mask ? static_cast<int>(*mask) : kRefused;
    });
}

int ZvSim_SetModuleAckFault(int index, int module, int kind, int persistent)
{
    // The number is cast straight to ParameterStore::AckFault, so the ZV_ACK constants and that
    // enum must keep the same numbering.
    if (kind < ZV_ACK_NORMAL || kind > ZV_ACK_SHORT)
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        if (!state.thresholds.mask(module))
            return kRefused;
        state.thresholds.setAckFault(module, static_cast<standin::ParameterStore::AckFault>(kind), persistent != 0);
        return 0;
    });
}

int ZvSim_SetQuietSignal(int index, unsigned int quietChannels)
{
    return onState(index, [&](InstrumentState& state) {
        state.signal.setQuietChannels(quietChannels);
        return 0;
    });
}

int ZvSim_AddSpike(int index, unsigned int firstFrame, unsigned int frames, int channel, int amplitude)
{
    // The amplitude has to lie in the range of a signed 16-bit number, -32768 to 32767.
    if (channel < 0 || amplitude < -32768 || amplitude > 32767)
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        state.signal.addSpike({firstFrame, frames, channel, amplitude});
        return 0;
    });
}

int ZvSim_ClearSpikes(int index)
{
    return onState(index, [](InstrumentState& state) {
        state.signal.clearSpikes();
        return 0;
    });
}

int ZvSim_SetRecordingDelay(int index, int delayMs)
{
    if (delayMs < 0)
        return kRefused;
    return onState(index, [&](InstrumentState& state) {
        state.recording.startDelayMs = delayMs;
        return 0;
    });
}

int ZvSim_JoinRecording(int index, unsigned int frames)
{
    return onSimNode(index, [&](Node& node) {
        int result = kRefused;
        node.inspect([&](Instrument& instrument) {
            // Status word 2 holds the sampling rate, 128 by default. With a rate of 0 nothing is
            // joined, and the early return leaves the result at -1.
            if (instrument.state().statusWords[2] == 0)
                return;
            standin::MemoryRecording::join(instrument, frames);
            result = 0;
        });
        return result;
    });
}
