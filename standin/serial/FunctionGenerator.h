#pragma once

#include "standin/serial/LoopbackTcpPeer.h"
#include "standin/serial/PseudoTerminalPeer.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace standin {

// A function generator that speaks SCPI on a pseudo-terminal and on a loopback TCP port. Every
// line received ("\n" ends it) is logged as received; "SYSTem:ERRor?" answers the queued errors
// one by one, then +0,"No error"; "*IDN?" answers the identity; other commands are only logged.
// Replies end in CR LF. A script can make it silent, slow, another instrument, or one whose
// error queue never empties.
class FunctionGenerator {
public:
    static constexpr const char* kIdentity = "Agilent Technologies,33120A,0,8.0-5.0-1.0";
    static constexpr const char* kNoError = "+0,\"No error\"";
    // What a queue that never empties keeps answering.
    static constexpr const char* kStandingError = "-113,\"Undefined header\"";

    FunctionGenerator();

    PseudoTerminalPeer& terminal() { return terminal_; }
    const PseudoTerminalPeer& terminal() const { return terminal_; }
    LoopbackTcpPeer& tcp() { return tcp_; }
    const LoopbackTcpPeer& tcp() const { return tcp_; }

    void queueError(std::string error);
    void setIdentity(std::string identity);
    // Listens and logs without ever answering.
    void setSilent(bool silent);
    void setReplyDelay(std::chrono::milliseconds delay);
    // The error query never answers +0.
    void setErrorQueueStuck(bool stuck);

    // Every line received on either side, in order, each with its "\n".
    std::vector<std::string> lines() const;
    void clearLines();

    // The reply to one command line (its "\n" taken off), without CR LF; empty for none.
    std::string answer(const std::string& command);

private:
    PseudoTerminalPeer::Reply take(std::string& pending, unsigned char byte);
    std::string nextError();

    mutable std::mutex lock_;
    std::string terminalPending_;
    std::string tcpPending_;
    std::vector<std::string> lines_;
    std::deque<std::string> errors_;
    std::string identity_ = kIdentity;
    bool silent_ = false;
    bool errorQueueStuck_ = false;
    std::chrono::milliseconds delay_{0};
    // Last: their threads ask the script above from the start.
    PseudoTerminalPeer terminal_;
    LoopbackTcpPeer tcp_;
};

}  // namespace standin
