/*
 * Chooses the answer to each command byte from script settings that the setters change and the
 * peer's thread reads, all under one lock. Silence wins over a fixed reply, which wins over the
 * board's own answers. Settings add up until answerAsTheBoard() clears them.
 */
#include "standin/serial/AlertBox.h"

#include <cstring>

namespace standin {

namespace {

constexpr std::size_t kShortIdentityLength = 8;

}  // namespace

AlertBox::AlertBox() : peer_([this](unsigned char command) { return answer(command); }) {}

void AlertBox::answerAsTheBoard()
{
    const std::lock_guard guard(lock_);
    silent_ = false;
    reply_.reset();
    shortIdentity_ = false;
    delay_ = std::chrono::milliseconds(0);
}

void AlertBox::setSilent()
{
    const std::lock_guard guard(lock_);
    silent_ = true;
}

void AlertBox::setReply(char reply)
{
    const std::lock_guard guard(lock_);
    reply_ = reply;
}

void AlertBox::setShortIdentity()
{
    const std::lock_guard guard(lock_);
    shortIdentity_ = true;
}

void AlertBox::setDelay(std::chrono::milliseconds delay)
{
    const std::lock_guard guard(lock_);
    delay_ = delay;
}

PseudoTerminalPeer::Reply AlertBox::answer(unsigned char command) const
{
    const std::lock_guard guard(lock_);
    if (silent_)
        return {};
    if (reply_)
        return {std::string(1, *reply_), delay_};
    std::string text = boardAnswer(command);
    // Cuts the name to its first word, "AlertBox"; a fixed reply has already returned above.
    if (command == 'd' && shortIdentity_)
        text.resize(kShortIdentityLength);
    return {text, delay_};
}

std::string AlertBox::boardAnswer(unsigned char command)
{
    switch (command) {
    case '1':
        return "1";
    case '0':
        return "0";
    case 'd':
        return kIdentity;
    case 'v':
        return kVersion;
    // An unknown command gets an empty text.
    default:
        return {};
    }
}

}  // namespace standin
