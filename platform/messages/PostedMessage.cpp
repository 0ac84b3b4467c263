/*
 * Gives posted messages a Qt event type of their own, by which from recognises them before
 * casting.
 */
#include "platform/messages/PostedMessage.h"

namespace platform {

PostedMessage::PostedMessage(std::uint32_t message, std::int64_t wParam, std::int64_t lParam)
    : QEvent(eventType()), message_(message), wParam_(wParam), lParam_(lParam)
{
}

QEvent::Type PostedMessage::eventType()
{
    // Registered once, since each registerEventType call hands out a new number and from compares
    // against this one.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

const PostedMessage* PostedMessage::from(const QEvent* event)
{
    return event && event->type() == eventType() ? static_cast<const PostedMessage*>(event) : nullptr;
}

PostedMessage* PostedMessage::clone() const
{
    return new PostedMessage(*this);
}

}  // namespace platform
