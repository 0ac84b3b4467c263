/*
 * Answers reads of header regions and site blocks and takes in new site texts. A site block read
 * needs its steps in order: openTransfer() clears the old address, transferAddress() waits for the
 * packet that keepAddress() stores, and siteBlock() uses that address up. A site write collects
 * texts through keepText() and changes the instrument's name data only when endSiteWrite() finds
 * the set complete. Both kinds of read reply through replySectors(), where the marker and count
 * faults are applied.
 */
#include "standin/memory/SectorCommands.h"

#include "shared/IdentityMarker.h"
#include "standin/instrument/Instrument.h"
#include "standin/memory/InstrumentMemory.h"
#include "standin/memory/RangeCommands.h"

#include <algorithm>

namespace standin {

namespace {

using Fault = InstrumentFaults::Fault;

// The one address that siteBlock() answers; a transfer to another address gets only a note.
constexpr std::uint32_t kSiteBlockAddress = 4 + 32;
constexpr std::size_t kAddressPacketSize = 11;
// 3 head bytes, 22 of text and 2 trailing bytes, which keepText() cuts off with the head.
constexpr std::size_t kTextPacketSize = 27;
constexpr std::size_t kPacketHeadSize = 3;
constexpr int kSiteTexts = 4;

// The caller must have checked that four bytes follow at; keepAddress() does so by the packet
// size.
std::uint32_t bigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
        bytes[at + 3];
}

std::uint16_t bigEndian16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

}  // namespace

void SectorCommands::install(Instrument& instrument)
{
    instrument.registerCommand(14, headerSector);
    instrument.registerCommand(7, openTransfer);
    instrument.registerCommand(8, transferAddress);
    instrument.registerCommand(13, siteBlock);
    instrument.registerCommand(30, beginSiteWrite);
    instrument.registerCommand(29, endSiteWrite);
}

void SectorCommands::replySectors(Instrument& instrument, std::uint16_t count, const std::vector<std::uint8_t>& sectors)
{
    InstrumentFaults& faults = instrument.state().faults;
    // The marker is packed with its first character in the low byte, so 'S' goes out before 'C'; a
    // fault value must be packed the same way.
    const int marker = faults.take(Fault::SectorMarker).value_or('S' | 'C' << 8);
    // The fault changes only the announced count; the payload stays as it is.
    const int sent = faults.take(Fault::SectorCount).value_or(count);
    std::vector<std::uint8_t> reply{static_cast<std::uint8_t>(marker & 0xFF), static_cast<std::uint8_t>(marker >> 8 & 0xFF),
                                    static_cast<std::uint8_t>(sent & 0xFF), static_cast<std::uint8_t>(sent >> 8 & 0xFF)};
    reply.insert(reply.end(), sectors.begin(), sectors.end());
    instrument.reply(std::move(reply));
}

bool SectorCommands::headerSector(Instrument& instrument, int partition)
{
    InstrumentState& state = instrument.state();
    const std::vector<std::uint8_t>* region = InstrumentMemory::headerRegion(state, partition);
    if (!region)
        return false;
    // A copy, so that blanking the identity marker spoils this reply and not the stored region.
    std::vector<std::uint8_t> sectors = *region;
    if (state.faults.take(Fault::HeaderUnmarked))
        std::fill_n(sectors.begin(), shared::kIdentityMarkerSize, 0);
    replySectors(instrument, static_cast<std::uint16_t>(InstrumentMemory::kRegionSectors), sectors);
    return true;
}

bool SectorCommands::openTransfer(Instrument& instrument, int argument)
{
    if (argument != 1)
        return false;
    instrument.state().transferAddress.reset();
    return true;
}

bool SectorCommands::transferAddress(Instrument& instrument, int argument)
{
    if (argument != 0)
        return false;
    instrument.expectPackets(1, keepAddress);
    return true;
}

void SectorCommands::keepAddress(Instrument& instrument, const std::vector<std::uint8_t>& packet)
{
    // Size alone tells the packets apart: 11 bytes are an address, and the rest go to keepRange(),
    // which accepts only 13.
    if (packet.size() != kAddressPacketSize) {
        RangeCommands::keepRange(instrument, packet);
        return;
    }
    const std::uint16_t count = bigEndian16(packet, kPacketHeadSize + 4);
    // The count follows the four address bytes. A refused packet stores nothing, so after 7,1
    // there is still no address for 13,nn.
    if (count != 1) {
        instrument.note("transfer of " + std::to_string(count) + " sectors not served");
        return;
    }
    instrument.state().transferAddress = bigEndian32(packet, kPacketHeadSize);
}

bool SectorCommands::siteBlock(Instrument& instrument, int partition)
{
    InstrumentState& state = instrument.state();
    // An empty optional is unequal to a value, so this catches a missing address as well as a
    // different one.
    if (state.transferAddress != kSiteBlockAddress) {
        instrument.note("no site block transfer open");
        return true;
    }
    // Cleared before the partition is checked, so even a 13,nn for a partition that doesn't exist
    // uses the address up.
    state.transferAddress.reset();
    if (!InstrumentMemory::hasPartition(state, partition)) {
        instrument.note("no partition " + std::to_string(partition));
        return true;
    }
    // Taken only once a site block will be sent, so a refused request doesn't spend the fault.
    const bool titled = !state.faults.take(Fault::SiteUntitled);
    replySectors(instrument, 1, InstrumentMemory::partitionSiteBlock(state, partition, titled));
    return true;
}

bool SectorCommands::beginSiteWrite(Instrument& instrument, int argument)
{
    if (argument != 4)
        return false;
    // Drops texts left from an unfinished write, which would otherwise make the count wrong.
    instrument.state().siteTexts.clear();
    instrument.expectPackets(kSiteTexts, keepText);
    return true;
}

void SectorCommands::keepText(Instrument& instrument, const std::vector<std::uint8_t>& packet)
{
    // A text of the wrong size is skipped, which leaves the set short and makes endSiteWrite()
    // refuse it.
    if (packet.size() == kTextPacketSize)
        instrument.state().siteTexts.emplace_back(packet.begin() + kPacketHeadSize, packet.end() - 2);
}

bool SectorCommands::endSiteWrite(Instrument& instrument, int argument)
{
    if (argument != 1)
        return false;
    InstrumentState& state = instrument.state();
    // An incomplete set leaves the present name data unchanged.
    if (state.siteTexts.size() != kSiteTexts) {
        instrument.note("site write without its four texts");
        return true;
    }
    // The four texts are joined in order of arrival, 4 x 22 = 88 bytes. The site blocks are
    // refreshed last, once the new data are in place, and clearing the texts makes a repeated 29,1
    // fail the count.
    state.nameData.clear();
    for (const auto& text : state.siteTexts)
        state.nameData.insert(state.nameData.end(), text.begin(), text.end());
    state.siteTexts.clear();
    InstrumentMemory::refreshSiteBlocks(state);
    return true;
}

}  // namespace standin
