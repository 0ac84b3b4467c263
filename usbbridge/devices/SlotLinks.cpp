/*
 * Opens a slot's node, checks that an accepted instrument model answers there, and closes nodes
 * again by slot or serial. An open marks the slot in the current device list before it talks to
 * the instrument, so that closeNode can undo a failed check in the same way as a normal close.
 * Outcomes are also posted as messages. The model code of a successful open is kept and shared by
 * all slots, which lets later opens skip the ping until setDevice(0).
 */
#include "usbbridge/devices/SlotLinks.h"

#include "platform/d2xx/D2xxTypes.h"
#include "shared/BridgeMessages.h"
#include "usbbridge/host/Notifier.h"
#include "usbbridge/link/BridgeResult.h"
#include "usbbridge/link/DeviceLists.h"
#include "usbbridge/link/InstrumentProbe.h"
#include "usbbridge/link/InstrumentWords.h"
#include "usbbridge/link/NodeTable.h"
#include "usbbridge/link/SlotRecords.h"

#include <cstring>
#include <thread>

namespace bridge {

using platform::d2xx::FT_OK;
using shared::DevicesInfoLink;

namespace {

constexpr std::size_t kSerialLength = DevicesInfoLink::kSerialSize;

}  // namespace

SlotLinks::SlotLinks(Parts parts) : parts_(parts) {}

// Returned by reference for the caller to fill in; closeNode looks at the hooks anew on each call.
SlotLinks::CloseHooks& SlotLinks::closeHooks()
{
    return hooks_;
}

void SlotLinks::setDevice(std::int32_t kind)
{
    forcedKind_ = kind;
}

std::int32_t SlotLinks::device() const
{
    return forcedKind_;
}

// The detailed result travels in the message alone: the caller gets kBadSlot both for an invalid
// slot (-1 posted) and for a node that did not open (1 posted).
std::int32_t SlotLinks::failOpen(std::int32_t slot, std::int32_t result)
{
    parts_.notifier.post(shared::WEPM_OPEN, static_cast<std::uint32_t>(slot), result);
    return result::kBadSlot;
}

std::int32_t SlotLinks::openUSB(std::int32_t slot, const std::function<void()>& runEnumeration)
{
    if (!SlotRecords::valid(slot)) {
        failOpen(slot, -1);
        runEnumeration();
        return result::kBadSlot;
    }
    if (parts_.nodes.openByLocation(slot) != FT_OK)
        return failOpen(slot, 1);

    DevicesInfoLink& current = parts_.lists.current();
    // Flag and count change together here and are taken back together in closeNode, which the
    // failure paths below rely on.
    current.flags[static_cast<std::size_t>(slot)] |= DevicesInfoLink::kFlagOpen;
    ++current.openCount;
    InstrumentProbe& probe = parts_.probe;
    probe.setNodeTimeouts(slot, parts_.timing.nodeTimeoutMs);
    std::this_thread::sleep_for(parts_.timing.openSettle);
    std::uint32_t written = 0;
    if (const std::uint32_t status = probe.sendCommand(slot, 20, 0, written); status != FT_OK) {
        closeNode(slot, true);
        return static_cast<std::int32_t>(status);
    }
    probe.drainRx(slot);
    std::this_thread::yield();
    // The second drain catches bytes that came in during the first, so that they are not taken for
    // the reply to the ping.
    probe.drainRx(slot);

    // A failed ping gives kind 0. A forced kind skips the ping but still has to pass
    // acceptedModel.
    const std::int32_t kind = acceptedKind(slot);
    if (!acceptedModel(kind)) {
        closeNode(slot, true);
        return result::kNotInstrument;
    }
    probe.applyChannelDefaults(slot);
    probe.readStatus(slot);
    forcedKind_ = kind;
    parts_.notifier.post(shared::WEPM_OPEN, static_cast<std::uint32_t>(slot), 0);
    return result::kOk;
}

std::int32_t SlotLinks::acceptedKind(int slot)
{
    if (forcedKind_ != 0)
        return forcedKind_;
    if (parts_.probe.ping(slot) != result::kOk)
        return 0;
    return parts_.records[slot].info.words[kModelWord];
}

// Without a handle this returns silently, even when a message was asked for. Otherwise the posted
// value is 0 for a closed node and 1 for a failed close, which leaves the flag and count as they
// were.
void SlotLinks::closeNode(int slot, bool post)
{
    if (!parts_.nodes.hasHandle(slot))
        return;
    std::this_thread::sleep_for(parts_.timing.closeSettle);
    // The hooks run while the handle is still open; an unset hook is skipped, since calling an
    // empty std::function throws.
    if (hooks_.closeAlarmReader)
        hooks_.closeAlarmReader(slot);
    if (hooks_.finishDownload)
        hooks_.finishDownload(slot);
    parts_.probe.drainRx(slot);
    DevicesInfoLink& current = parts_.lists.current();
    if (parts_.nodes.close(slot) == FT_OK) {
        current.flags[static_cast<std::size_t>(slot)] &= ~DevicesInfoLink::kFlagOpen;
        if (current.openCount > 0)
            --current.openCount;
        if (post)
            parts_.notifier.post(shared::WEPM_CLOSE, static_cast<std::uint32_t>(slot), 0);
    } else if (post) {
        parts_.notifier.post(shared::WEPM_CLOSE, static_cast<std::uint32_t>(slot), 1);
    }
}

void SlotLinks::closeUSB(const char* serial)
{
    constexpr std::int32_t kAllSlots = -1;
    if (!serial) {
        const DevicesInfoLink& current = parts_.lists.current();
        for (int i = 0; i < SlotRecords::kSlots; ++i) {
            // Single closes stay silent in this loop; one message with slot -1 stands for them
            // all.
            if (current.flags[static_cast<std::size_t>(i)] & DevicesInfoLink::kFlagOpen)
                closeNode(i, false);
        }
        parts_.notifier.post(shared::WEPM_CLOSE, static_cast<std::uint32_t>(kAllSlots), 0);
        return;
    }
    // Looking one character past the serial size tells a longer string from an exact one. A wrong
    // length is ignored without a message, whereas an unknown serial of the right length gets the
    // slot -1 message.
    if (::strnlen(serial, kSerialLength + 1) != kSerialLength)
        return;
    if (const int position = parts_.lists.findSerial(serial); position >= 0)
        closeNode(position, true);
    else
        parts_.notifier.post(shared::WEPM_CLOSE, static_cast<std::uint32_t>(kAllSlots), 0);
}

}  // namespace bridge
