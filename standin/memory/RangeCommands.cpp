/*
 * Runs a range transfer as a small state machine in the instrument's range state. keepRange()
 * stores the requested range, sendPartition() uses it up, opens the transfer and sends the first
 * block, and nextBlock() sends the following ones until an empty block closes it. Normal blocks
 * and armed faults both go through sendBlock(), while takeSectors() fetches the payload and moves
 * the position on. Commands that find nothing to send leave a note and no reply.
 */
#include "standin/memory/RangeCommands.h"

#include "standin/memory/GapTransfer.h"
#include "standin/instrument/Instrument.h"
#include "standin/memory/InstrumentMemory.h"
#include "standin/memory/PartitionMemory.h"

#include <algorithm>
#include <string>

namespace standin {

namespace {

using Kind = RangeFault::Kind;

// Three head bytes, four of start, four of count, and two more that aren't read here.
constexpr std::size_t kRangePacketSize = 13;
constexpr std::size_t kRangePacketHeadSize = 3;
constexpr std::size_t kRangeSectorBytes = InstrumentMemory::kSectorSize;
constexpr std::size_t kRangeShortHeadBytes = 3;

std::uint32_t bigEndian32At(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// Low byte first: a count of 300 (0x012C) goes out as 2C 01 after the marker.
std::vector<std::uint8_t> head(std::uint16_t count, char first = 'S', char second = 'C')
{
    return {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second), static_cast<std::uint8_t>(count & 0xFF),
            static_cast<std::uint8_t>(count >> 8)};
}

std::vector<std::uint8_t> joined(std::vector<std::uint8_t> head, const std::vector<std::uint8_t>& payload)
{
    head.insert(head.end(), payload.begin(), payload.end());
    return head;
}

std::string rangeText(std::uint32_t start, std::uint32_t count)
{
    return std::to_string(start) + "+" + std::to_string(count);
}

}  // namespace

std::vector<std::uint8_t> RangeCommands::blockHead(std::uint16_t count, char first, char second)
{
    return head(count, first, second);
}

void RangeCommands::install(Instrument& instrument)
{
    // The range packet has no command here: SectorCommands::keepAddress() passes it to
    // keepRange().
    instrument.registerCommand(41, nextBlock);
    instrument.registerCommand(17, sendPartition);
}

void RangeCommands::keepRange(Instrument& instrument, const std::vector<std::uint8_t>& packet)
{
    // A packet of another size is dropped and leaves an earlier request standing.
    if (packet.size() != kRangePacketSize)
        return;
    const std::uint8_t* fields = packet.data() + kRangePacketHeadSize;
    instrument.state().range.requested =
        RangeTransfer::Range{bigEndian32At(fields), bigEndian32At(fields + 4)};
}

bool RangeCommands::release(Instrument& instrument)
{
    RangeTransfer& transfer = instrument.state().range;
    if (!transfer.held)
        return false;
    // The Hold fault didn't move next, so sendBlock() now sends the very sectors that were held
    // back.
    transfer.held = false;
    instrument.note("range block released");
    sendBlock(instrument);
    return true;
}

bool RangeCommands::nextBlock(Instrument& instrument, int argument)
{
    if (argument != 1)
        return false;
    // 41,1 is shared with the gap transfer, which gets the first chance to answer it.
    if (GapTransfer::nextBlock(instrument))
        return true;
    if (!instrument.state().range.open) {
        instrument.note("no range transfer open");
        return true;
    }
    sendBlock(instrument);
    return true;
}

bool RangeCommands::sendPartition(Instrument& instrument, int argument)
{
    InstrumentState& state = instrument.state();
    RangeTransfer& transfer = state.range;
    if (argument == 0) {
        if (transfer.open)
            instrument.note("range transfer stopped");
        // Only the transfer ends; a stored request and an armed fault stay.
        transfer.open = false;
        transfer.held = false;
        return true;
    }
    if (!transfer.requested) {
        instrument.note("no range requested");
        return true;
    }
    // Checked before the request is used up, so the host can name another partition without
    // sending the range again.
    if (!InstrumentMemory::hasPartition(state, argument)) {
        instrument.note("no partition " + std::to_string(argument));
        return true;
    }
    const RangeTransfer::Range range = *transfer.requested;
    transfer.requested.reset();
    transfer.open = true;
    transfer.held = false;
    transfer.partition = argument;
    transfer.next = range.start;
    // end is exclusive. Start 32 and count 300 give end 332 and blocks of 128, 128 and 44 sectors,
    // then the empty one.
    transfer.end = range.start + range.count;
    instrument.note("range " + rangeText(range.start, range.count) + " of partition " + std::to_string(argument));
    sendBlock(instrument);
    return true;
}

std::vector<std::uint8_t> RangeCommands::takeSectors(Instrument& instrument, std::uint32_t count)
{
    RangeTransfer& transfer = instrument.state().range;
    std::vector<std::uint8_t> sectors =
        PartitionMemory::rangeSectors(instrument.state(), transfer.partition, transfer.next, count);
    // A faulty block may ask for more than is left. All count sectors are returned, but next stops
    // at end, so that end - next can't underflow.
    transfer.next += std::min(count, transfer.end - transfer.next);
    return sectors;
}

void RangeCommands::sendBlock(Instrument& instrument)
{
    RangeTransfer& transfer = instrument.state().range;
    // The old value is tested and then lowered: with afterBlocks = 2, two blocks pass and the
    // third call fires the fault. The fault is copied and disarmed before it is sent, so it
    // strikes once.
    if (transfer.fault && transfer.fault->afterBlocks-- <= 0) {
        const RangeFault fault = *transfer.fault;
        transfer.fault.reset();
        sendFaultyBlock(instrument, fault);
        return;
    }
    ++transfer.blocksSent;
    const std::uint32_t count = std::min(kMaxBlockSectors, transfer.end - transfer.next);
    // The closing block also counts in blocksSent. A request for 0 sectors gets here at once.
    if (count == 0) {
        transfer.open = false;
        instrument.note("range done");
        instrument.reply(head(0));
        return;
    }
    instrument.reply(joined(head(static_cast<std::uint16_t>(count)), takeSectors(instrument, count)));
}

void RangeCommands::sendFaultyBlock(Instrument& instrument, const RangeFault& fault)
{
    const int value = fault.value;
    RangeTransfer& transfer = instrument.state().range;
    // At least 1, so a fault that falls on the closing block still has a sector to work with.
    const std::uint32_t count = std::max<std::uint32_t>(1, std::min(kMaxBlockSectors, transfer.end - transfer.next));
    switch (fault.kind) {
    case Kind::Count: {
        // The payload matches the announced count, even beyond the range's end. A value of 0 sends
        // an empty head while the transfer stays open.
        const auto announced = static_cast<std::uint16_t>(value);
        instrument.note("range block announces " + std::to_string(announced) + " sectors");
        instrument.reply(joined(head(announced), takeSectors(instrument, announced)));
        break;
    }
    case Kind::Unmarked:
        instrument.note("range block without its marker");
        instrument.reply(joined(head(static_cast<std::uint16_t>(count), 'N', 'O'), takeSectors(instrument, count)));
        break;
    case Kind::ShortHead: {
        // No sectors are taken, so the next 41,1 starts at the same position.
        instrument.note("range block head cut to 3 bytes");
        std::vector<std::uint8_t> cut = head(static_cast<std::uint16_t>(count));
        cut.resize(kRangeShortHeadBytes);
        instrument.reply(std::move(cut));
        break;
    }
    case Kind::ShortPayload: {
        std::vector<std::uint8_t> sectors = takeSectors(instrument, count);
        // A value of 0 or less cuts a whole sector; larger ones are limited to the payload's size.
        // The head still announces the full count.
        const std::size_t missing = std::clamp<std::size_t>(value > 0 ? static_cast<std::size_t>(value) : kRangeSectorBytes, 1,
                                                            sectors.size());
        sectors.resize(sectors.size() - missing);
        instrument.note("range block short of " + std::to_string(missing) + " bytes");
        instrument.reply(joined(head(static_cast<std::uint16_t>(count)), sectors));
        break;
    }
    case Kind::Hold:
        // Neither a reply nor a step forward: release() sends the block later.
        transfer.held = true;
        instrument.note("range block held");
        break;
    }
}

}  // namespace standin
