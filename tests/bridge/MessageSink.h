#pragma once

#include "platform/messages/WindowHandle.h"

#include <QObject>

#include <cstdint>
#include <vector>

namespace zvtest {

// A notification window for the bridge: keeps every posted message in arrival order.
class MessageSink final : public QObject {
public:
    struct Message {
        std::uint32_t message;
        std::int64_t wParam;
        std::int64_t lParam;
        friend bool operator==(const Message&, const Message&) = default;
    };

    MessageSink();

    std::uint32_t handle() const;
    // Delivers what was posted so far and hands it over, emptying the sink.
    std::vector<Message> take();
    // The taken messages of one kind.
    std::vector<Message> take(std::uint32_t message);

protected:
    bool event(QEvent* event) override;

private:
    std::vector<Message> messages_;
    platform::WindowHandle handle_;
};

}  // namespace zvtest
