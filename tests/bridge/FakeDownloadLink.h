#pragma once

#include "usbbridge/download/DownloadLink.h"
#include "usbbridge/link/SlotRecords.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zvtest {

// One instrument partition behind the download's link: the range protocol over a memory of
// numbered sectors (each filled with a pattern of its own number), the header region at range
// sectors 32..95, and knobs for the faults a download must survive. Records what it received.
class FakeDownloadLink final : public bridge::DownloadLink {
public:
    static constexpr std::size_t kSectorBytes = 512;

    struct Partition {
        std::uint32_t base = 64;
        std::uint32_t written = 300;
        std::uint32_t length = 1000;
        std::uint32_t wrap = 0;
        std::uint16_t channels = 3;
        std::string serial = "QM3/2001        ";
    };

    explicit FakeDownloadLink(bridge::SlotRecords& records);

    // The memory: range sectors 0 .. base + 32 + length, header fields in place. A range
    // ends at the memory's end.
    void setPartition(const Partition& partition);
    std::vector<std::uint8_t> rangeSectors(std::uint32_t first, std::uint32_t count) const;

    void setHandle(bool present) { handle_ = present; }
    void setHeaderResult(int result) { headerResult_ = result; }
    void setBlockSectors(std::uint16_t sectors) { blockSectors_ = sectors; }
    // Block k (from 1) of the transfer announces one sector more than the protocol allows.
    void oversizeBlock(int k) { oversized_ = k; }
    // Block k (from 1) carries one sector fewer than it announces.
    void shortenBlock(int k) { shortened_ = k; }
    // Every range goes on for this many sectors past its end.
    void runPastRanges(std::uint32_t sectors) { pastRanges_ = sectors; }
    // Reads after block k (from 1) wait until release().
    void holdAfterBlock(int k);
    void release();
    // Blocks until a reader waits at the hold.
    void waitUntilHeld();
    // Blocks until the frame (as "17,0") has been received.
    void waitUntilReceived(const std::string& frame);

    std::vector<std::string> received() const;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges() const;

    bool hasHandle(int slot) const override;
    std::uint32_t sendCommand(int slot, int command, int argument) const override;
    std::uint32_t writeBytes(int slot, std::span<const std::uint8_t> bytes) const override;
    std::uint32_t read(int slot, std::span<std::uint8_t> buffer, std::uint32_t& received) const override;
    void drainRx(int slot) const override;
    int readHeader(int slot, int partition) const override;

private:
    void queueNextBlock() const;

    bridge::SlotRecords& records_;
    std::vector<std::uint8_t> memory_;
    bool handle_ = true;
    int headerResult_ = 0;
    std::uint16_t blockSectors_ = 128;
    int oversized_ = 0;
    int shortened_ = 0;
    std::uint32_t pastRanges_ = 0;
    std::optional<int> holdAfter_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable bool held_ = false;
    mutable bool released_ = false;
    mutable std::vector<std::string> received_;
    mutable std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges_;
    mutable std::deque<std::uint8_t> pending_;
    mutable bool transferring_ = false;
    mutable std::uint32_t next_ = 0;
    mutable std::uint32_t end_ = 0;
    mutable int blocksSent_ = 0;
};

}  // namespace zvtest
