#pragma once

#include "standin/serial/ConnectionTally.h"
#include "standin/serial/PseudoTerminalPeer.h"

#include <cstdint>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace platform {
class SerialPorts;
}

namespace standin {

// The far end of a line over TCP for tests: listens on a free loopback port, serves one
// connection at a time on a thread of its own, logs every byte received and writes the
// responder's reply, as PseudoTerminalPeer does on a pseudo-terminal.
class LoopbackTcpPeer {
public:
    using Reply = PseudoTerminalPeer::Reply;
    using Responder = PseudoTerminalPeer::Responder;

    // Without a responder the peer only listens.
    explicit LoopbackTcpPeer(Responder responder = {});
    ~LoopbackTcpPeer();
    LoopbackTcpPeer(const LoopbackTcpPeer&) = delete;
    LoopbackTcpPeer& operator=(const LoopbackTcpPeer&) = delete;

    // False when no loopback port could be had.
    bool isReady() const { return port_ != 0; }
    std::uint16_t port() const { return port_; }
    // "tcp:127.0.0.1:PORT": the serial port table's entry that leads here.
    std::string entry() const;
    void mapToPort(platform::SerialPorts& ports, int port) const;

    std::string receivedText() const;
    void clearReceived();
    // How often a connection was accepted and how often one ended.
    int opens() const { return connections_.opens(); }
    int closes() const { return connections_.closes(); }
    bool isOpen() const { return connections_.isOpen(); }

private:
    void serve(const std::stop_token& stop);
    void serveConnection(int connection, const std::stop_token& stop);
    // False once the other side has closed.
    bool readAvailable(int connection, const std::stop_token& stop);
    void answer(int connection, unsigned char byte, const std::stop_token& stop);

    int listener_ = -1;
    std::uint16_t port_ = 0;
    Responder responder_;
    mutable std::mutex lock_;
    std::string received_;
    ConnectionTally connections_;
    std::jthread thread_;
};

}  // namespace standin
