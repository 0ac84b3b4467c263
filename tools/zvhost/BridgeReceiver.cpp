/*
 * Receives the messages the bridge posts to a window handle and keeps what the session and the
 * verbs need from them. Log messages carry only a start and a length, so the text is copied out of
 * the shared ring while the message is handled.
 */
#include "tools/zvhost/BridgeReceiver.h"

#include "platform/messages/PostedMessage.h"
#include "shared/BridgeMessages.h"

namespace zvhost {

// handle_ is the last member, so it is built after the ring and the observer and destroyed before
// them.
BridgeReceiver::BridgeReceiver(LogSink onLog) : onLog_(std::move(onLog)), handle_(this) {}

void BridgeReceiver::setMessageObserver(MessageObserver observer)
{
    observer_ = std::move(observer);
}

std::uint32_t BridgeReceiver::handle() const
{
    return handle_.value();
}

shared::LogRing* BridgeReceiver::ring()
{
    return &ring_;
}

bool BridgeReceiver::devicesListed() const
{
    return devicesListed_;
}

bool BridgeReceiver::event(QEvent* event)
{
    const auto* posted = platform::PostedMessage::from(event);
    if (!posted)
        return QObject::event(event);
    if (posted->message() == shared::WEPM_LOG && onLog_)
        onLog_(ringText(posted->wParam(), posted->lParam()));
    else if (posted->message() == shared::WEPM_DEVICES)
        devicesListed_ = true;
    if (observer_)
        observer_(posted->message(), posted->wParam(), posted->lParam());
    return true;
}

std::string BridgeReceiver::ringText(std::int64_t start, std::int64_t length) const
{
    std::string text;
    // Indexes wrap at the ring's end: starting at kSize - 2 with length 5 reads the last two
    // bytes, then bytes 0 to 2. The length is capped at one full turn, and zero or less gives
    // empty text.
    for (std::int64_t i = 0; i < length && i < static_cast<std::int64_t>(shared::LogRing::kSize); ++i)
        text += ring_.bytes[static_cast<std::size_t>(start + i) % shared::LogRing::kSize];
    return text;
}

}  // namespace zvhost
