#pragma once

#include "standin/serial/ConnectionTally.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class SerialPorts;
}

namespace standin {

// The far end of a serial line for tests: a pseudo-terminal in raw mode whose slave side the
// program opens as its serial port. A thread of its own reads what the program writes, logs
// every byte with its time and the line settings then in force, and writes the responder's
// reply. The program closing its side shows as a hang-up: the peer counts the close and serves
// the next opening.
class PseudoTerminalPeer {
public:
    using Clock = std::chrono::steady_clock;

    struct LineSettings {
        int baud = 0;
        int dataBits = 0;
        bool parity = false;
        int stopBits = 0;
        bool operator==(const LineSettings&) const = default;
    };

    struct Received {
        Clock::time_point at;
        unsigned char byte = 0;
        LineSettings line;
    };

    // What the peer sends back for a byte, after the delay.
    struct Reply {
        std::string bytes;
        std::chrono::milliseconds delay{0};
    };
    using Responder = std::function<Reply(unsigned char byte)>;

    // Without a responder the peer only listens.
    explicit PseudoTerminalPeer(Responder responder = {});
    ~PseudoTerminalPeer();
    PseudoTerminalPeer(const PseudoTerminalPeer&) = delete;
    PseudoTerminalPeer& operator=(const PseudoTerminalPeer&) = delete;

    // False when no pseudo-terminal could be had.
    bool isReady() const { return !slavePath_.empty(); }
    const std::string& slavePath() const { return slavePath_; }
    // Port number n of the table leads to the slave side.
    void mapToPort(platform::SerialPorts& ports, int port) const;

    // The line pulled out: the peer stops serving and its side goes, so the program's side fails.
    void unplug();

    std::vector<Received> received() const;
    std::string receivedText() const;
    void clearReceived();
    // How often the program opened and closed its side since the peer began.
    int opens() const { return connections_.opens(); }
    int closes() const { return connections_.closes(); }
    bool isOpen() const { return connections_.isOpen(); }

private:
    void serve(const std::stop_token& stop);
    void readAvailable(const std::stop_token& stop);
    void answer(unsigned char byte, const std::stop_token& stop);
    LineSettings lineSettings() const;

    int master_ = -1;
    std::string slavePath_;
    Responder responder_;
    mutable std::mutex lock_;
    std::vector<Received> received_;
    ConnectionTally connections_;
    std::jthread thread_;
};

}  // namespace standin
