/*
 * Moves header regions and site texts between the instrument and DeviceState. Each public function
 * checks its arguments, then keeps a StreamPauseBracket alive while a private helper runs the
 * exchange. Replies to the reads open with a marked head that gives a sector count, and the count
 * is checked before the payload is read. When a reply has the wrong shape the input is drained, so
 * that leftover bytes are not taken for the next answer.
 */
#include "iozelvark/protocol/DeviceSectors.h"

#include "iozelvark/protocol/ByteOrder.h"
#include "iozelvark/protocol/DefaultHeader.h"
#include "iozelvark/protocol/DeviceState.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ResultCode.h"
#include "iozelvark/protocol/StreamPauseBracket.h"
#include "iozelvark/protocol/WireRecords.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace iozelvark::protocol {

namespace {

// Index of the status block word whose low byte bounds the partition number.
constexpr std::size_t kStatusSitesWord = 15;
// Sites and partitions travel as two digits in the 13,nn and 14,nn frames.
constexpr int kLastSite = 99;
constexpr int kLastPartition = 99;

int status(const Transfer& transfer)
{
    return static_cast<int>(transfer.status);
}

// A reply that is not what the exchange expects: empty the input, report it wrong.
int refuseReply(Link& link, int result = kResultWrongReply)
{
    // The drain's own result is dropped so that the caller learns why the reply was refused.
    link.drainInput();
    return result;
}

DefaultHeaderInputs defaultHeaderInputs(const Link& link, const DeviceState& state)
{
    DefaultHeaderInputs inputs;
    inputs.model = link.model();
    // The channel count comes from the status block, which must have been read before; in a new
    // state it is 0.
    inputs.channels = state.statusBlock.words[1];
    inputs.rate = state.frequency;
    inputs.granularitySeconds = state.granularitySeconds;
    inputs.version = state.hostVersion;
    inputs.programKind = state.programKind;
    inputs.serialNumber = state.serialNumber;
    return inputs;
}

int readHeaderRegion(Link& link, DeviceState& state, int partition)
{
    const Transfer sent = link.sendCommand(14, partition);
    if (sent.failed())
        return status(sent);
    // A write can succeed and still send fewer bytes than asked; the instrument then has no whole
    // command to answer.
    if (sent.bytes < sizeof(DeviceCommand))
        return refuseReply(link);

    SectorReplyHead head{};
    const Transfer headRead = link.read(&head, sizeof head);
    if (headRead.failed())
        return status(headRead);
    if (headRead.bytes < sizeof head || !head.marked())
        return refuseReply(link);
    // The image ends with the 64-sector region; a longer reply would overrun it.
    if (head.count == 0 || head.count > HeaderImage::kRegionSectors)
        return refuseReply(link);

    // The count is 1 to 64 here, and 64 sectors fill the region exactly. The read goes straight
    // into the header, so after a failed or short read the region may mix old and new bytes, and a
    // smaller count leaves the tail as it was.
    const DWORD size = static_cast<DWORD>(head.count * kSectorSize);
    const Transfer regionRead = link.read(state.header.region().data(), size);
    if (regionRead.failed())
        return status(regionRead);
    if (regionRead.bytes < size)
        return refuseReply(link);

    // The descriptors are copied after the build so that they stand in the finished header. The
    // default header stays in place even when the drain returns an error.
    if (!state.header.carriesIdentityMarker()) {
        buildDefaultHeader(state.header, defaultHeaderInputs(link, state));
        if (state.channelAnswer)
            std::copy(state.channelAnswer->begin(), state.channelAnswer->end(), state.header.channelTable().begin());
        return link.drainInput();
    }
    // The link's model replaces whatever model the region carried.
    state.header.setModel(link.model());
    return kResultOk;
}

int readSiteBlock(Link& link, DeviceState& state, int site)
{
    const AddressPacket address = makeAddressPacket(kSiteBlockAddress, 1);
    // The instrument answers only the last of these four sends, so a failure in any of them ends
    // the exchange before a read is tried.
    if (const Transfer sent = link.sendCommand(7, 1); sent.failed())
        return status(sent);
    if (const Transfer sent = link.sendCommand(8, 0); sent.failed())
        return status(sent);
    if (const Transfer sent = link.write(&address, sizeof address); sent.failed())
        return status(sent);
    if (const Transfer sent = link.sendCommand(13, site); sent.failed())
        return status(sent);

    SectorReplyHead head{};
    const Transfer headRead = link.read(&head, sizeof head);
    if (headRead.failed())
        return status(headRead);
    // The buffer below holds one sector, so any other count would leave bytes unread or make the
    // read wait for none.
    if (headRead.bytes < sizeof head || !head.marked() || head.count != 1)
        return refuseReply(link);

    std::array<std::uint8_t, kSectorSize> block{};
    const Transfer blockRead = link.read(block.data(), static_cast<DWORD>(block.size()));
    if (blockRead.failed())
        return status(blockRead);
    if (blockRead.bytes < block.size())
        return refuseReply(link, kResultShortReply);

    // The swap comes first because kSiteTitle is in reading order. The title takes 22 characters,
    // so the names start at byte 22. A block without the title is no error: the names become the
    // defaults and the result is still kResultOk.
    swapTextPairs(block);
    if (std::memcmp(block.data(), kSiteTitle.data(), kSiteTitle.size()) == 0)
        std::memcpy(&state.nameData, block.data() + kSiteTitle.size(), sizeof state.nameData);
    else
        state.nameData = shared::NameData::defaults();
    return kResultOk;
}

int writeSiteBlock(Link& link, const DeviceState& state)
{
    if (const Transfer sent = link.sendCommand(30, 4); sent.failed())
        return status(sent);
    // The packets carry no field name here, so their order decides which text is which. A failed
    // write returns at once and 29,1 is not sent.
    for (const shared::NameData::Text* text :
         {&state.nameData.site, &state.nameData.alias, &state.nameData.group, &state.nameData.code}) {
        const TextPacket packet = makeTextPacket(std::string_view(text->data(), text->size()));
        if (const Transfer sent = link.write(&packet, sizeof packet); sent.failed())
            return status(sent);
    }
    return status(link.sendCommand(29, 1));
}

}  // namespace

int readHeaderSector(Link& link, DeviceState& state, int partition)
{
    if (!link.hasHandle())
        return kResultNoHandle;
    // The comparison includes the bound: a low byte of 3 admits partitions 0 to 3. With a status
    // block that was never read, only partition 0 passes.
    if (partition < 0 || partition > kLastPartition || partition > (state.statusBlock.words[kStatusSitesWord] & 0xFF))
        return kResultOutOfRange;
    // The bracket needs a name: an unnamed temporary would end at the semicolon, before the
    // exchange starts.
    const StreamPauseBracket bracket(link);
    return readHeaderRegion(link, state, partition);
}

int readSiteSector(Link& link, DeviceState& state, int site)
{
    if (!link.hasHandle())
        return kResultNoHandle;
    if (site < 0 || site > kLastSite)
        return kResultOutOfRange;
    const StreamPauseBracket bracket(link);
    return readSiteBlock(link, state, site);
}

int writeSiteSector(Link& link, const DeviceState& state)
{
    if (!link.hasHandle())
        return kResultNoHandle;
    const StreamPauseBracket bracket(link);
    return writeSiteBlock(link, state);
}

}  // namespace iozelvark::protocol
