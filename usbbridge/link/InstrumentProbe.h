#pragma once

#include "shared/NameData.h"
#include "usbbridge/link/BridgeTiming.h"

#include <cstdint>
#include <mutex>
#include <span>

namespace bridge {

class LogWriter;
class NodeTable;
class SlotRecords;

// The exchanges with one instrument through its slot's node: drain, time-outs, ping, status,
// identity texts, site block and header region. Results are BridgeResult codes or D2XX
// statuses; a slot without a node handle gets the "no handle" result of each routine.
class InstrumentProbe {
public:
    enum class IdentityKind { Version = 0, Serial = 2 };

    static constexpr std::size_t kVersionLength = 40;
    static constexpr std::size_t kSerialLength = 16;

    InstrumentProbe(NodeTable& nodes, SlotRecords& slotRecords, LogWriter& log, std::recursive_mutex& fileLock,
                    const BridgeTiming& timing);

    int drainRx(int slot) const;
    int setNodeTimeouts(int slot, std::uint32_t milliseconds) const;
    // Sends one command frame; the status of the write, with written set to the bytes sent.
    std::uint32_t sendCommand(int slot, int command, int argument, std::uint32_t& written) const;
    int ping(int slot) const;
    int readStatus(int slot) const;
    // The bytes read: the full length when the text arrived whole and printable (then
    // word-swapped into reading order), fewer when it came short (left as received), 0 when it
    // failed or held a control byte.
    std::size_t readIdentity(int slot, IdentityKind kind, std::span<char> destination) const;
    int readSiteBlock(int slot, shared::NameData& site) const;
    int getHeaderFileZV(int slot, int partition) const;
    void applyChannelDefaults(int slot) const;

private:
    int readWordSumRecord(int slot, std::span<std::uint8_t> record) const;
    int resendStatus(int slot) const;
    void adjustStatus(int slot) const;
    int readHeaderRegion(int slot, int partition) const;
    int readSectorHead(int slot, std::uint16_t& count) const;

    NodeTable& nodes_;
    SlotRecords& slots_;
    LogWriter& log_;
    std::recursive_mutex& fileLock_;
    const BridgeTiming& timing_;
};

}  // namespace bridge
