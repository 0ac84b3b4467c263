#pragma once

#include "platform/d2xx/D2xxTypes.h"
#include "standin/instrument/Instrument.h"
#include "standin/bus/InstrumentLink.h"
#include "standin/bus/NodeConfig.h"
#include "standin/bus/ReceiveQueue.h"
#include "standin/instrument/ReplyFaults.h"
#include "standin/bus/WireLog.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace standin {

class SimClock;

// One FTDI interface with its instrument: who holds it open, its time-outs, the bytes waiting
// for the host, the wire log and the armed faults. Every member is safe to call from any
// thread; a read blocks only this node, and wakes when bytes arrive, the node closes or the
// clock changes speed.
class Node final : private InstrumentLink {
public:
    // The real driver waits without limit by default; a bounded default keeps a host that
    // never sets time-outs from hanging forever.
    static constexpr ULONG kDefaultReadTimeoutMs = 300;

    // linkRate: the bus's bytes per simulated second from the instrument to the host; 0: every
    // reply at once.
    Node(const NodeConfig& config, double linkRate, const SimClock& clock);
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const NodeConfig& config() const;
    FT_HANDLE holder() const;

    FT_STATUS open(FT_HANDLE handle);
    void close(FT_HANDLE handle);
    void closeAny();
    FT_STATUS read(FT_HANDLE handle, std::span<std::uint8_t> buffer, DWORD& received);
    FT_STATUS write(FT_HANDLE handle, std::span<const std::uint8_t> bytes, DWORD& written);
    FT_STATUS setReadTimeout(FT_HANDLE handle, ULONG milliseconds);
    FT_STATUS purge(FT_HANDLE handle, ULONG mask);
    FT_STATUS queueStatus(FT_HANDLE handle, DWORD& queued);
    void wake();

    std::string wireLog() const;
    void clearWireLog();
    void armFaults(const std::function<void(ReplyFaults&)>& arm);
    void refuseNextOpen();
    // Open in another process: every open is refused and the list shows it opened.
    void setHeldElsewhere(bool held);
    bool heldElsewhere() const;
    bool inject(std::vector<std::uint8_t> bytes);
    void setStreamOptions(bool paced, double confirmDelayMs);
    // Bytes per simulated second from the instrument; 0: replies arrive whole.
    void setLinkRate(double bytesPerSecond);
    // Runs visit on the instrument with the node locked.
    void inspect(const std::function<void(Instrument&)>& visit);

private:
    void sendReply(std::vector<std::uint8_t> bytes) override;
    void note(std::string event) override;
    void sendStream(std::vector<std::uint8_t> bytes, double arrivalMs) override;
    double now() const override;
    std::size_t queuedBytes() const override;
    // Until wanted bytes have arrived, the instrument has something to do, or the deadline.
    void waitForChange(std::unique_lock<std::mutex>& lock, std::optional<double> deadline, double now,
                       std::size_t wanted);
    void release();
    FT_STATUS failCall(const char* call, std::size_t bytes, FT_STATUS status);
    void noteRead(DWORD received, std::size_t asked);
    void queuePendingStream();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    const SimClock& clock_;
    const NodeConfig config_;
    WireLog log_;
    ReplyFaults faults_;
    ReceiveQueue queue_;
    Instrument instrument_;
    FT_HANDLE holder_ = nullptr;
    ULONG readTimeoutMs_ = kDefaultReadTimeoutMs;
    bool refuseNextOpen_ = false;
    bool heldElsewhere_;
};

}  // namespace standin
