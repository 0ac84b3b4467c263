#pragma once

#include <QEvent>

#include <cstdint>

namespace platform {

// The event a message posted to a window handle arrives as. Receivers check for it in
// customEvent() or event():
//     if (const auto* posted = platform::PostedMessage::from(event)) { ... }
class PostedMessage final : public QEvent {
public:
    PostedMessage(std::uint32_t message, std::int64_t wParam, std::int64_t lParam);

    // One event type for the whole process, registered with Qt on first use.
    static QEvent::Type eventType();
    // The event as a posted message, or nullptr when it is some other event.
    static const PostedMessage* from(const QEvent* event);

    std::uint32_t message() const { return message_; }
    std::int64_t wParam() const { return wParam_; }
    std::int64_t lParam() const { return lParam_; }

    PostedMessage* clone() const override;

private:
    std::uint32_t message_;
    std::int64_t wParam_;
    std::int64_t lParam_;
};

}  // namespace platform
