/*
 * Collects the messages posted to a window handle so that a test can compare them: take() makes Qt
 * deliver the pending events to this object, event() records them, and the record is handed over
 * and emptied.
 */
#include "tests/bridge/MessageSink.h"

#include "platform/messages/PostedMessage.h"

#include <QCoreApplication>

namespace zvtest {

MessageSink::MessageSink() : handle_(this) {}

std::uint32_t MessageSink::handle() const
{
    return handle_.value();
}

std::vector<MessageSink::Message> MessageSink::take()
{
    QCoreApplication::sendPostedEvents(this, platform::PostedMessage::eventType());
    return std::exchange(messages_, {});
}

std::vector<MessageSink::Message> MessageSink::take(std::uint32_t message)
{
    // Messages of other kinds leave the sink too and are dropped.
    std::vector<Message> kept;
    for (const Message& posted : take()) {
        if (posted.message == message)
            kept.push_back(posted);
    }
    return kept;
}

bool MessageSink::event(QEvent* event)
{
    if (const auto* posted = platform::PostedMessage::from(event)) {
        messages_.push_back({posted->message(), posted->wParam(), posted->lParam()});
        return true;
    }
    return QObject::event(event);
}

}  // namespace zvtest
