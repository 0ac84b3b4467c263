/*
 * Sends a stretch of partition 0's recording block by block and then hands over to the live
 * stream. command opens the transfer from the range requested beforehand and sends the first
 * block; nextBlock sends each later one. Both go through sendBlock, which works out how many
 * sectors are left, reads them through recordedSectors and moves gap.next on. When none are left,
 * finish closes the transfer and sets the stream's next frame from gap.next. The position lives in
 * the instrument's state, so it lasts from one command to the next.
 */
#include "standin/memory/GapTransfer.h"

#include "standin/instrument/Instrument.h"
#include "standin/memory/InstrumentMemory.h"
#include "standin/memory/PartitionMemory.h"
#include "standin/memory/RangeCommands.h"
#include "standin/stream/StreamCommands.h"

#include <algorithm>
#include <numeric>

namespace standin {

namespace {

constexpr int kCurrentPartition = 0;
constexpr std::size_t kShortHeadBytes = 3;

std::uint32_t frameBytes(const InstrumentState& state)
{
    // At least one channel is assumed, because openEnd and finish divide by values that come from
    // this size.
    return 2u * std::max<std::uint16_t>(state.statusWords[1], 1);
}

}  // namespace

void GapTransfer::install(Instrument& instrument)
{
    instrument.registerCommand(27, command);
}

bool GapTransfer::command(Instrument& instrument, int argument)
{
    InstrumentState& state = instrument.state();
    GapTransferState& gap = state.gap;
    if (argument == 0) {
        if (gap.open)
            instrument.note("gap transfer stopped");
        gap.open = false;
        return true;
    }
    if (argument != 1)
        return false;
    if (!state.range.requested) {
        instrument.note("no range requested");
        return true;
    }
    const RangeTransfer::Range range = *state.range.requested;
    // The request is used up here, so another 27,1 needs a new range first.
    state.range.requested.reset();
    gap.open = true;
    gap.next = range.start;
    // With count 0 the end stays empty, and sendBlock works out the limit anew for each block, so
    // sectors recorded during the transfer are sent too.
    gap.end = range.count == 0 ? std::nullopt : std::optional<std::uint32_t>(range.start + range.count);
    instrument.note("gap from sector " + std::to_string(range.start));
    sendBlock(instrument);
    return true;
}

bool GapTransfer::nextBlock(Instrument& instrument)
{
    if (!instrument.state().gap.open)
        return false;
    sendBlock(instrument);
    return true;
}

void GapTransfer::sendBlock(Instrument& instrument)
{
    InstrumentState& state = instrument.state();
    GapTransferState& gap = state.gap;
    const std::optional<PartitionMemory::Geometry> geometry = PartitionMemory::geometry(state, kCurrentPartition);
    const std::uint32_t written = geometry ? geometry->written : 0;
    const std::uint32_t limit = gap.end ? std::min(*gap.end, written) : openEnd(instrument, written);
    // The inner minimum keeps the unsigned subtraction from wrapping: with limit 100 and next 120
    // it gives 100 - 100 = 0, which ends the transfer.
    const auto count = static_cast<std::uint16_t>(std::min(RangeCommands::kMaxBlockSectors, limit - std::min(limit, gap.next)));
    if (sendFaultyHead(instrument, count))
        return;
    if (count == 0) {
        finish(instrument);
        return;
    }
    std::vector<std::uint8_t> block = RangeCommands::blockHead(count);
    const std::vector<std::uint8_t> sectors = recordedSectors(instrument, gap.next, count);
    block.insert(block.end(), sectors.begin(), sectors.end());
    gap.next += count;
    instrument.reply(std::move(block));
}

bool GapTransfer::sendFaultyHead(Instrument& instrument, std::uint16_t count)
{
    std::optional<RangeFault>& fault = instrument.state().range.fault;
    // The countdown sits last in the condition, so it runs only for the two kinds handled here.
    // With afterBlocks 2, two blocks pass and the third is hit.
    if (!fault || (fault->kind != RangeFault::Kind::Unmarked && fault->kind != RangeFault::Kind::ShortHead)
        || fault->afterBlocks-- > 0)
        return false;
    // fault refers to the optional in the state, so the kind has to be copied before the reset.
    const RangeFault::Kind kind = fault->kind;
    fault.reset();
    instrument.state().gap.open = false;
    if (kind == RangeFault::Kind::Unmarked) {
        instrument.note("gap block without its marker");
        instrument.reply(RangeCommands::blockHead(count, 'N', 'O'));
    } else {
        instrument.note("gap block head cut to 3 bytes");
        std::vector<std::uint8_t> cut = RangeCommands::blockHead(count);
        cut.resize(kShortHeadBytes);
        instrument.reply(std::move(cut));
    }
    return true;
}

// Up to the write position, or, with the fault, back to the last sector that ends on a frame's
// end: up to a sector and a frame less than the memory holds whole.
std::uint32_t GapTransfer::openEnd(Instrument& instrument, std::uint32_t written)
{
    InstrumentState& state = instrument.state();
    if (!state.faults.armed(InstrumentFaults::Fault::GapEndsOnWholeFrame))
        return written;
    const std::uint32_t frame = frameBytes(state);
    // The fewest sectors that hold whole frames. With 3 channels a frame is 6 bytes, gcd(6, 512)
    // is 2 and the result 3 sectors, or 256 frames; 100 written sectors are then cut to 99.
    const auto sectorsPerBoundary = static_cast<std::uint32_t>(frame / std::gcd<std::size_t>(frame, InstrumentMemory::kSectorSize));
    return written - written % sectorsPerBoundary;
}

// The stream takes over from the first frame not wholly sent.
void GapTransfer::finish(Instrument& instrument)
{
    InstrumentState& state = instrument.state();
    state.gap.open = false;
    instrument.note("gap done");
    instrument.reply(RangeCommands::blockHead(0));
    StreamState& stream = state.stream;
    // The division rounds down to the frame that was cut: 100 sectors of 6-byte frames are 51,200
    // bytes, so frames 0 to 8,532 are whole and the stream goes on from 8,533. The product is
    // taken in 64 bits because the byte count can exceed 32.
    stream.nextFrame = static_cast<std::uint32_t>(std::uint64_t{state.gap.next} * InstrumentMemory::kSectorSize / frameBytes(state));
    // Streaming resumes only if the acquisition is still running.
    stream.streaming = stream.acquiring;
    stream.held = false;
    stream.blocksSent = 0;
    StreamCommands::reply(instrument, 27);
}

// Data sector s of the recording lies at ring sector s mod B once the ring has wrapped.
std::vector<std::uint8_t> GapTransfer::recordedSectors(Instrument& instrument, std::uint32_t first, std::uint32_t count)
{
    InstrumentState& state = instrument.state();
    const std::optional<PartitionMemory::Geometry> geometry = PartitionMemory::geometry(state, kCurrentPartition);
    std::vector<std::uint8_t> sectors;
    if (!geometry || geometry->length == 0)
        return sectors;
    sectors.reserve(std::size_t{count} * InstrumentMemory::kSectorSize);
    const std::uint32_t ring = geometry->base + PartitionMemory::kZeroSectors;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Reading one sector at a time lets the ring's end fall inside a block: with length 1,000,
        // four sectors from 998 come from places 998, 999, 0 and 1.
        const std::vector<std::uint8_t> sector =
            PartitionMemory::rangeSectors(state, kCurrentPartition, ring + (first + i) % geometry->length, 1);
        sectors.insert(sectors.end(), sector.begin(), sector.end());
    }
    return sectors;
}

}  // namespace standin
