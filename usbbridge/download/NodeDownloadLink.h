/*
 * Declares the link that joins the abstract download interface to the node table and the probe,
 * which it only refers to.
 */
#pragma once

#include "usbbridge/download/DownloadLink.h"

namespace bridge {

// Names are enough here because only references are stored.
class InstrumentProbe;
class NodeTable;

// The download's link through the slots' D2XX nodes.
class NodeDownloadLink final : public DownloadLink {
public:
    NodeDownloadLink(const NodeTable& nodes, const InstrumentProbe& probe);

    bool hasHandle(int slot) const override;
    std::uint32_t sendCommand(int slot, int command, int argument) const override;
    std::uint32_t writeBytes(int slot, std::span<const std::uint8_t> bytes) const override;
    std::uint32_t read(int slot, std::span<std::uint8_t> buffer, std::uint32_t& received) const override;
    void drainRx(int slot) const override;
    int readHeader(int slot, int partition) const override;

private:
    // Neither object is owned; both must outlive this link.
    const NodeTable& nodes_;
    const InstrumentProbe& probe_;
};

}  // namespace bridge
