#pragma once

#include "platform/sync/WorkerThreads.h"
#include "usbbridge/download/PosixFile.h"
#include "usbbridge/link/BridgeTiming.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace platform {
class Clock;
}

namespace bridge {

class DeviceLists;
class DownloadLink;
class LogWriter;
class Notifier;
class PathSettings;
class SlotRecords;

// Copies one recording partition of an instrument's memory into a new trace file, per slot on
// worker threads of its own, and stops such copies. Progress and results go out only as
// posted messages.
class BridgeDownload {
public:
    enum State : std::int32_t { kIdle = 0, kFailed = 1, kOpening = 2, kReading = 3, kAbortRequested = 5 };

    struct Parts {
        const DownloadLink& link;
        const DeviceLists& lists;
        SlotRecords& records;
        const Notifier& notifier;
        LogWriter& log;
        const PathSettings& paths;
        std::recursive_mutex& downloadLock;
        const BridgeTiming& timing;
    };

    // One per slot; reset by initDLL.
    struct DownloadRecord {
        std::atomic<std::int32_t> slot{0};
        // Set by the worker that claimed the record.
        std::atomic<std::int16_t> partition{0};
        std::uint32_t segmentStart = 0;
        std::uint32_t segmentLength = 0;
        std::atomic<std::int32_t> state{kIdle};
        std::atomic<std::uint32_t> byteCount{0};
        // Taken by every append and by finishTrcFile, so that a finish never meets a half block.
        std::mutex fileMutex;
        PosixFile file;
        std::string path;
        platform::WorkerThreads workers;
    };

    BridgeDownload(Parts parts, const platform::Clock& clock);
    ~BridgeDownload();
    BridgeDownload(const BridgeDownload&) = delete;
    BridgeDownload& operator=(const BridgeDownload&) = delete;

    void setClock(const platform::Clock& clock);

    std::int32_t startDownloadZV(const char* serial, std::int16_t partition);
    std::int32_t abortDownloadZV(const char* serial);
    // 36 when no download file is open; else the success of the header write (1 or 0).
    std::int32_t finishTrcFile(int slot);

    // Waits until every worker of the slot has ended (a host that waits for its download).
    void joinWorkers(int slot);

    // initDLL: the records back to idle (workers are joined first).
    void reset();
    // destroyDLL: every running download is asked to stop and every worker joined.
    void stop();

    const DownloadRecord& record(int slot) const;

private:
    template <typename Visit>
    void forSelectedSlots(const char* serial, Visit visit) const;
    bool qualifies(int slot) const;

    void downloadThread(int slot, std::int16_t partition);
    std::int32_t claimAndCheck(int slot, std::int16_t partition);
    bool createFile(int slot);
    void readSegments(int slot, std::uint32_t base, std::uint32_t written, std::uint32_t length, std::uint32_t wrap);
    bool readSegment(int slot, std::uint32_t start, std::uint32_t length);
    std::uint32_t sendRequest(int slot, std::uint32_t start, std::uint32_t length);
    bool readBlocks(int slot);
    bool failBlock(int slot, std::int32_t code);
    bool appendBlock(int slot, std::span<const std::uint8_t> bytes);
    void patchWrappedHeader(int slot, std::uint32_t written, std::uint32_t length);
    void closeFile(int slot);
    void abortThread(int slot);

    void postDownload(int slot, int kind, std::int32_t value) const;
    void postStatus(int slot, std::int32_t code) const;

    Parts parts_;
    const platform::Clock* clock_;
    std::array<DownloadRecord, 64> records_;
    // Set while destroyDLL stops the downloads, so that no worker claims a record meanwhile.
    std::atomic<bool> stopping_{false};
};

}  // namespace bridge
