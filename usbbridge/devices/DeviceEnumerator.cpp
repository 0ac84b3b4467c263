/*
 * Builds the scan list from scratch on each call and derives the current list from it. Nodes are
 * listed and filtered by their USB texts, then opened, probed and closed one at a time; a node
 * that cannot be opened is only marked as open, with the handle number the driver reports. If such
 * nodes exist, merge uses those numbers to carry over what the current list already knew about
 * them. The steps share the scan list and the slot records, so probing must finish before merging.
 */
#include "usbbridge/devices/DeviceEnumerator.h"

#include "platform/d2xx/D2xxLibrary.h"
#include "shared/BridgeMessages.h"
#include "usbbridge/host/LogWriter.h"
#include "usbbridge/host/Notifier.h"
#include "usbbridge/link/BridgeResult.h"
#include "usbbridge/link/DeviceLists.h"
#include "usbbridge/link/InstrumentProbe.h"
#include "usbbridge/link/InstrumentWords.h"
#include "usbbridge/link/NodeTable.h"
#include "usbbridge/link/SlotRecords.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <thread>

namespace bridge {

using platform::d2xx::FT_OK;
using shared::DevicesInfoLink;

namespace {

constexpr std::string_view kInstrumentDescription = "belmarik usb interface";
constexpr std::string_view kInstrumentUsbSerial = "12345679";
constexpr int kPositions = static_cast<int>(DevicesInfoLink::kEntries);

constexpr std::size_t kModuleLinkedWord = 13;
constexpr std::size_t kRecordingWord = 4;

constexpr std::uint32_t kStateReady = 2;
constexpr std::uint32_t kStateAcquiring = 5;
constexpr std::uint32_t kStateRecording = 7;

constexpr char kDumpRule[] = "********************************";

template <std::size_t N>
std::string_view fieldText(const char (&field)[N])
{
    // The length is bounded by the array, since a text that fills its field has no terminator.
    return std::string_view(field, ::strnlen(field, N));
}

}  // namespace

DeviceEnumerator::DeviceEnumerator(Parts parts) : parts_(parts) {}

void DeviceEnumerator::getListDevices(std::int32_t programId)
{
    DevicesInfoLink& scan = parts_.lists.scan();
    scan = DevicesInfoLink{};
    HeldNumbers held{};
    const bool dump = programId == 8;
    if (parts_.nodes.libraryLoaded()) {
        const std::vector<FT_DEVICE_LIST_INFO_NODE> nodes = listNodes();
        scanNodes(nodes, dump, held);
        if (dump && !nodes.empty())
            parts_.log.write(kDumpRule);
    }
    scan.count = DeviceLists::countListed(scan);
    // With no busy node the scan is complete in itself and replaces the current list. This also
    // covers a library that is not loaded or a failed listing: the list becomes empty and the
    // message is still posted.
    if (scan.openCount == 0)
        parts_.lists.current() = scan;
    else
        merge(held);
    const DevicesInfoLink& current = parts_.lists.current();
    parts_.notifier.post(shared::WEPM_DEVICES, current.count, static_cast<std::int32_t>(current.openCount));
}

std::vector<FT_DEVICE_LIST_INFO_NODE> DeviceEnumerator::listNodes() const
{
    const platform::d2xx::D2xxLibrary& library = *parts_.nodes.library();
    DWORD count = 0;
    if (library.createDeviceInfoList(&count) != FT_OK || count == 0)
        return {};
    // Sized for every node the driver reports, since it writes them all; only 0..63 are used.
    std::vector<FT_DEVICE_LIST_INFO_NODE> nodes;
    try {
        nodes.resize(count);
    } catch (const std::bad_alloc&) {
        return {};
    }
    // Passed in as the capacity and overwritten with the number of nodes written.
    DWORD listed = count;
    if (library.getDeviceInfoList(nodes.data(), &listed) != FT_OK)
        return {};
    // The smallest of the three wins: with 70 nodes reported, 64 remain; with 5 reported but 3
    // written, 3 remain.
    nodes.resize(std::min<std::size_t>({listed, count, static_cast<std::size_t>(kPositions)}));
    return nodes;
}

void DeviceEnumerator::scanNodes(const std::vector<FT_DEVICE_LIST_INFO_NODE>& nodes, bool dump, HeldNumbers& held)
{
    // All positions are cleared first, so one whose node has gone does not keep its old location.
    for (int i = 0; i < kPositions; ++i)
        parts_.nodes.setLocation(i, std::nullopt);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const int position = static_cast<int>(i);
        parts_.nodes.setLocation(position, nodes[i].LocId);
        if (dump)
            dumpNode(position, nodes[i]);
        if (accepted(nodes[i]))
            probeNode(position, nodes[i], held);
    }
}

// Both texts must match exactly. Other D2XX devices still get a location and a dump, but they are
// never opened here.
bool DeviceEnumerator::accepted(const FT_DEVICE_LIST_INFO_NODE& node)
{
    return fieldText(node.Description) == kInstrumentDescription && fieldText(node.SerialNumber) == kInstrumentUsbSerial;
}

void DeviceEnumerator::dumpNode(int position, const FT_DEVICE_LIST_INFO_NODE& node)
{
    LogWriter& log = parts_.log;
    log.write(kDumpRule);
    log.writeFormatted("Dev:          %d", position);
    log.writeFormatted("Flags:        0x%x", node.Flags);
    log.writeFormatted("Type:         0x%x", node.Type);
    log.writeFormatted("ID:           0x%x", node.ID);
    log.writeFormatted("LocId:        0x%x", node.LocId);
    log.writeFormatted("SerialNumber: %s", std::string(fieldText(node.SerialNumber)).c_str());
    log.writeFormatted("Description:  %s", std::string(fieldText(node.Description)).c_str());
}

// Leaves the node closed again whatever the probe finds, so that a later open is not blocked by
// the enumeration itself.
void DeviceEnumerator::probeNode(int position, const FT_DEVICE_LIST_INFO_NODE& node, HeldNumbers& held)
{
    DevicesInfoLink& scan = parts_.lists.scan();
    const auto i = static_cast<std::size_t>(position);
    if (parts_.nodes.openByIndex(position) != FT_OK) {
        // Held by another handle: counted as busy, identified later by the merge.
        ++scan.openCount;
        scan.flags[i] |= DevicesInfoLink::kFlagOpen;
        // The number is what merge looks for among the earlier link handles; 0 never matches.
        held[i] = platform::d2xx::HandleMap::knownIdOf(node.ftHandle);
        return;
    }
    // A failed probe may already have set flags or a site in the entry, so the entry is cleared as
    // a whole.
    if (!probeInstrument(position))
        DeviceLists::clearEntry(scan, position);
    // When closing fails, the table is told to drop the handle instead.
    if (parts_.nodes.close(position) != FT_OK)
        parts_.nodes.forget(position);
}

// Fills the scan entry of an opened node and returns false if it is not an accepted instrument or
// gives no status. The site block and identity texts are optional: failing to read them does not
// fail the probe.
bool DeviceEnumerator::probeInstrument(int position)
{
    InstrumentProbe& probe = parts_.probe;
    DevicesInfoLink& scan = parts_.lists.scan();
    const auto i = static_cast<std::size_t>(position);
    // Set before the first transfer, so that a silent device holds up the scan only for the
    // configured time.
    probe.setNodeTimeouts(position, parts_.timing.nodeTimeoutMs);
    std::uint32_t written = 0;
    probe.sendCommand(position, 20, 0, written);
    // The pause lets output still under way arrive, so that the drain removes it and the ping does
    // not read it as its reply.
    std::this_thread::sleep_for(parts_.timing.stopSettle);
    probe.drainRx(position);

    // The model word is looked at only after a successful ping, so it is not judged from a failed
    // exchange.
    if (probe.ping(position) != result::kOk || !acceptedModel(parts_.records[position].info.words[kModelWord]))
        return false;
    // Assigned, not added, so the entry starts with this flag alone; the identity and radio flags
    // are put on top of it below.
    scan.flags[i] = DevicesInfoLink::kFlagInstrument;
    if (probe.readStatus(position) != result::kOk) {
        parts_.log.write(" Device not risponse.");
        return false;
    }
    probe.readSiteBlock(position, scan.site[i]);
    const auto& status = parts_.records[position].status.words;
    scan.moduleLinked[i] = status[kModuleLinkedWord];
    readIdentityTexts(position);
    if (status[kRadioWord] != 0)
        scan.flags[i] |= DevicesInfoLink::kFlagRadio;
    else
        scan.flags[i] &= ~DevicesInfoLink::kFlagRadio;
    return true;
}

// Reads the serial and version texts, and only when both are complete sets the state and the
// identity flag. After an early return the entry remains listed as an instrument without an
// identity.
void DeviceEnumerator::readIdentityTexts(int position)
{
    InstrumentProbe& probe = parts_.probe;
    DevicesInfoLink& scan = parts_.lists.scan();
    const auto i = static_cast<std::size_t>(position);
    // A text counts only when it arrived whole: a short one is left as it came.
    if (probe.readIdentity(position, InstrumentProbe::IdentityKind::Serial, scan.serial[i]) != InstrumentProbe::kSerialLength)
        return;
    if (probe.readIdentity(position, InstrumentProbe::IdentityKind::Version, scan.version[i]) != InstrumentProbe::kVersionLength)
        return;
    const auto& status = parts_.records[position].status.words;
    // Recording takes precedence over acquiring: with both words nonzero the state is 7, with only
    // acquiring it is 5, with neither it is 2.
    scan.state[i] = status[kRecordingWord] ? kStateRecording : status[kAcquiringWord] ? kStateAcquiring : kStateReady;
    scan.flags[i] = (scan.flags[i] & ~DevicesInfoLink::kFlagOpen) | DevicesInfoLink::kFlagIdentity;
    // The handle used for probing is closed right after, so the entry must not offer one.
    scan.linkHandle[i] = 0;
    const std::string serial(scan.serial[i].data(), ::strnlen(scan.serial[i].data(), scan.serial[i].size()));
    const std::string version(scan.version[i].data(), ::strnlen(scan.version[i].data(), scan.version[i].size()));
    parts_.log.writeFormatted("%s%s", serial.c_str(), version.c_str());
}

// Rebuilds the current list in scan order. A busy node whose handle number is found in the earlier
// list takes over that entry, even from another position: an instrument formerly at 2 and now node
// 0 moves to position 0.
void DeviceEnumerator::merge(const HeldNumbers& held)
{
    DevicesInfoLink& previous = parts_.lists.previous();
    const DevicesInfoLink& scan = parts_.lists.scan();
    DevicesInfoLink& current = parts_.lists.current();
    // The old list must be saved before it is emptied, because the matches below are searched in
    // previous.
    previous = current;
    current = DevicesInfoLink{};
    std::uint32_t kept = 0;
    for (int i = 0; i < kPositions; ++i) {
        if (!DeviceLists::listed(scan, i))
            continue;
        const std::uint32_t number = held[static_cast<std::size_t>(i)];
        int match = -1;
        // A number of 0 skips the search altogether; otherwise entries without a link handle would
        // match every node of unknown number. The first match ends the loop.
        for (int j = 0; number != 0 && j < kPositions && match < 0; ++j) {
            if (DeviceLists::listed(previous, j) && previous.linkHandle[static_cast<std::size_t>(j)] == number)
                match = j;
        }
        if (match >= 0) {
            DeviceLists::copyEntry(previous, match, current, i);
            ++kept;
        } else {
            // Covers freshly probed nodes as well as busy ones without a match, which keep only
            // what the scan recorded.
            DeviceLists::copyEntry(scan, i, current, i);
        }
    }
    current.count = DeviceLists::countListed(current);
    // Counts the entries carried over, not the busy nodes: with two busy and one recognised, the
    // scan holds 2 and the posted message carries 1.
    current.openCount = kept;
}

}  // namespace bridge
