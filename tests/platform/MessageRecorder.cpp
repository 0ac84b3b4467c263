/*
 * Stores posted messages on the receiver's thread and hands out copies under the same mutex, so
 * another thread can poll while messages arrive.
 */
#include "MessageRecorder.h"

#include "platform/messages/PostedMessage.h"
#include "platform/sync/PumpUntil.h"

#include <QThread>

std::vector<MessageRecorder::Received> MessageRecorder::received() const
{
    const std::lock_guard lock(mutex_);
    return received_;
}

std::size_t MessageRecorder::count() const
{
    const std::lock_guard lock(mutex_);
    return received_.size();
}

void MessageRecorder::customEvent(QEvent* event)
{
    const auto* posted = platform::PostedMessage::from(event);
    // Other custom events are ignored and do not count.
    if (!posted)
        return;
    {
        const std::lock_guard lock(mutex_);
        received_.push_back({posted->message(), posted->wParam(), posted->lParam(), QThread::currentThread()});
    }
    // Called after the lock is released, so a woken waiter can take it in count() at once.
    platform::notifyWaiters();
}
