#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zvtest {

// The test controls of the simulated instruments (standin/exports/SimControl.h), resolved from the
// library file that the D2XX loader opens, so that both reach the same instance.
class Simulator {
public:
    explicit Simulator(const std::string& libraryPath);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    bool loaded() const;

    // Both leave every link unpaced, replies arriving whole, unless the text sets link_rate:
    // suites check what crosses the link, and the paced link is shown by its own tests.
    void reset() const;
    int configure(const std::string& text) const;
    int nodeCount() const;
    bool setTimeScale(double factor) const;
    double timeScale() const;
    double now() const;
    // Processor seconds spent inside the D2XX calls, on every thread.
    double driverCpuSeconds() const;
    // The part of it spent waiting for the link.
    double driverWaitCpuSeconds() const;

    std::string wireLog(int node) const;
    // The wire log without time stamps, one event per entry.
    std::vector<std::string> wireEvents(int node) const;
    // Whether the node's wire log holds the event.
    bool wireShows(int node, const std::string& event) const;
    bool clearWireLog(int node) const;
    // Every node's log keeps all its lines, or only its last ones; the constructor keeps all.
    void keepWholeWireLog(bool whole) const;

    bool dropNextReply(int node) const;
    bool delayNextReply(int node, int milliseconds) const;
    bool truncateNextReply(int node, int bytes) const;
    bool corruptNextReply(int node) const;
    bool refuseNextOpen(int node) const;
    bool injectRx(int node, std::span<const std::uint8_t> bytes) const;
    // Pulls the node off the bus (later nodes move up), holds it in another process, or cuts
    // its next reply to one frame (0 bytes: no reply).
    bool unplug(int node) const;
    bool setHeldElsewhere(int node, bool held) const;
    bool cutReply(int node, int command, int argument, int bytes) const;

    // Instrument state (words 0-22 of the two word-sum records, header regions, channel
    // table, NameData, parameter store) and the fault switches (ZV_FAULT_*).
    bool setInfoWord(int node, int word, int value) const;
    bool setStatusWord(int node, int word, int value) const;
    std::vector<std::uint8_t> headerRegion(int node, int partition) const;
    bool setHeaderBytes(int node, int partition, int offset, std::span<const std::uint8_t> bytes) const;
    std::vector<std::uint8_t> channelTable(int node) const;
    std::string nameData(int node) const;
    bool setParameterReply(int node, const std::array<std::uint8_t, 4>& data) const;
    std::vector<std::uint8_t> parameter(int node, int id) const;
    bool setFault(int node, int fault, int value, bool persistent) const;
    bool setMemorySectors(int node, std::uint32_t sectors) const;
    // How long the instrument takes to begin a recording into its memory once asked.
    bool setRecordingDelay(int node, int milliseconds) const;
    // The sample stream: paced by the clock or kept four blocks ahead, and the delay of 10,1.
    bool setStreamOptions(int node, bool paced, int confirmDelayMs) const;
    // Bytes per simulated second from the instrument; 0: every reply arrives whole.
    bool setLinkRate(int node, double bytesPerSecond) const;
    struct StreamCounters {
        unsigned int framesMade = 0;
        unsigned int framesSent = 0;
    };
    StreamCounters streamCounters(int node) const;
    // Channel at 32,768 + amplitude for frames frames from firstFrame, counted as the stream counts.
    bool addSpike(int node, unsigned int firstFrame, unsigned int frames, int channel, int amplitude) const;
    // What the instrument clock took at its last commit; empty before one.
    std::string clock(int node) const;
    // How far the host's time ran ahead of the time the instrument clock took at its last commit,
    // by the wire log's note of it; nothing before a commit.
    std::optional<std::chrono::milliseconds> clockLag(int node) const;
    bool clearFaults(int node) const;

private:
    void unpaceLinks() const;

    struct Functions;
    void* module_ = nullptr;
    std::unique_ptr<Functions> functions_;
};

}  // namespace zvtest
