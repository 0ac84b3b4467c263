/*
 * Collects faults for one reply and applies them together in a fixed order, cut, corrupt, then
 * delay, building the log text along the way. The object then resets itself, so the following
 * reply goes out unchanged.
 */
#include "standin/instrument/ReplyFaults.h"

#include <cstdio>

namespace standin {

void ReplyFaults::drop()
{
    drop_ = true;
}

void ReplyFaults::delay(double milliseconds)
{
    delayMs_ = milliseconds;
}

void ReplyFaults::truncate(std::size_t bytes)
{
    truncateTo_ = bytes;
}

void ReplyFaults::corrupt()
{
    corrupt_ = true;
}

ReplyFaults::Outcome ReplyFaults::applyTo(std::vector<std::uint8_t> reply)
{
    Outcome outcome;
    const std::string size = std::to_string(reply.size());
    // A drop outranks the other faults: the outcome keeps no bytes and no delay, yet the reset
    // below disarms those too.
    if (drop_) {
        outcome.description = "tx dropped " + size + " bytes";
    } else {
        outcome.description = "tx " + size + " bytes";
        // A limit at or above the reply's length changes nothing.
        if (truncateTo_ && *truncateTo_ < reply.size()) {
            reply.resize(*truncateTo_);
            outcome.description = "tx " + std::to_string(reply.size()) + " of " + size + " bytes (truncated)";
        }
        // Cutting to 0 bytes leaves nothing to invert.
        if (corrupt_ && !reply.empty()) {
            reply.front() = static_cast<std::uint8_t>(~reply.front());
            outcome.description += " (corrupted)";
        }
        if (delayMs_) {
            outcome.delayMs = *delayMs_;
            char delay[48];
            std::snprintf(delay, sizeof delay, " (delayed %.0f ms)", *delayMs_);
            outcome.description += delay;
        }
        outcome.bytes = std::move(reply);
    }
    *this = ReplyFaults{};
    return outcome;
}

}  // namespace standin
