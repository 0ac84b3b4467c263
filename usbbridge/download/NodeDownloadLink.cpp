/*
 * Implements the download link by forwarding: handle checks and raw transfers go to the node
 * table, while command frames, the drain and the header read go to the probe. Statuses come back
 * unchanged.
 */
#include "usbbridge/download/NodeDownloadLink.h"

#include "usbbridge/link/InstrumentProbe.h"
#include "usbbridge/link/NodeTable.h"

namespace bridge {

NodeDownloadLink::NodeDownloadLink(const NodeTable& nodes, const InstrumentProbe& probe)
    : nodes_(nodes), probe_(probe)
{
}

bool NodeDownloadLink::hasHandle(int slot) const
{
    return nodes_.hasHandle(slot);
}

std::uint32_t NodeDownloadLink::sendCommand(int slot, int command, int argument) const
{
    // The probe demands a place for the written count; the interface has none, so only the status
    // reaches the caller.
    std::uint32_t written = 0;
    return probe_.sendCommand(slot, command, argument, written);
}

std::uint32_t NodeDownloadLink::writeBytes(int slot, std::span<const std::uint8_t> bytes) const
{
    DWORD sent = 0;
    return nodes_.write(slot, bytes, sent);
}

std::uint32_t NodeDownloadLink::read(int slot, std::span<std::uint8_t> buffer, std::uint32_t& received) const
{
    DWORD got = 0;
    const FT_STATUS status = nodes_.read(slot, buffer, got);
    // Set even when the read fails, so the caller's count is never left stale.
    received = got;
    return status;
}

void NodeDownloadLink::drainRx(int slot) const
{
    probe_.drainRx(slot);
}

int NodeDownloadLink::readHeader(int slot, int partition) const
{
    return probe_.getHeaderFileZV(slot, partition);
}

}  // namespace bridge
