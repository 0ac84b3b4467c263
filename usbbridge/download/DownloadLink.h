#pragma once

#include <cstdint>
#include <span>

namespace bridge {

// What a download worker needs of a slot's node: command frames, raw packets, reads, the drain
// and the partition's header region. Results are D2XX statuses (0 success) or BridgeResult
// codes for readHeader.
class DownloadLink {
public:
    virtual ~DownloadLink() = default;

    virtual bool hasHandle(int slot) const = 0;
    virtual std::uint32_t sendCommand(int slot, int command, int argument) const = 0;
    virtual std::uint32_t writeBytes(int slot, std::span<const std::uint8_t> bytes) const = 0;
    virtual std::uint32_t read(int slot, std::span<std::uint8_t> buffer, std::uint32_t& received) const = 0;
    virtual void drainRx(int slot) const = 0;
    // getHeaderFileZV: the region lands in the slot's header image.
    virtual int readHeader(int slot, int partition) const = 0;
};

}  // namespace bridge
