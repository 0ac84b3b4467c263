#pragma once

#include "standin/serial/PseudoTerminalPeer.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace standin {

// The relay box on a pseudo-terminal: it answers the one-character commands as the board
// does ("1" and "0" with themselves, "d" with its 22-character name, "v" with its 8-character
// version), or as a script asks: silent, one given reply to every command, a short name, or
// late by a delay.
class AlertBox {
public:
    static constexpr const char* kIdentity = "AlertBox USB Interface";
    static constexpr const char* kVersion = "ver. 1.0";

    AlertBox();

    PseudoTerminalPeer& peer() { return peer_; }
    const PseudoTerminalPeer& peer() const { return peer_; }

    // Back to the board's own answers, without delay.
    void answerAsTheBoard();
    void setSilent();
    void setReply(char reply);
    void setShortIdentity();
    void setDelay(std::chrono::milliseconds delay);

    // The board's answer to a command under the current script.
    PseudoTerminalPeer::Reply answer(unsigned char command) const;

private:
    static std::string boardAnswer(unsigned char command);

    mutable std::mutex lock_;
    bool silent_ = false;
    std::optional<char> reply_;
    bool shortIdentity_ = false;
    std::chrono::milliseconds delay_{0};
    // Last: its thread asks the script above from the start.
    PseudoTerminalPeer peer_;
};

}  // namespace standin
