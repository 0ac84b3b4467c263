#pragma once

#include "platform/messages/WindowHandle.h"
#include "shared/LogRing.h"

#include <QObject>

#include <functional>
#include <string>

namespace zvhost {

// The notification window zvhost hands to the bridge: reads each log text out of the ring as
// WEPM_LOG announces it, notes when WEPM_DEVICES arrives and shows every message to an observer.
class BridgeReceiver final : public QObject {
public:
    using LogSink = std::function<void(const std::string& text)>;
    using MessageObserver = std::function<void(std::uint32_t message, std::int64_t wParam, std::int64_t lParam)>;

    explicit BridgeReceiver(LogSink onLog);

    // Sees every message after the receiver has taken what it keeps of it.
    void setMessageObserver(MessageObserver observer);

    std::uint32_t handle() const;
    shared::LogRing* ring();
    bool devicesListed() const;

protected:
    bool event(QEvent* event) override;

private:
    std::string ringText(std::int64_t start, std::int64_t length) const;

    LogSink onLog_;
    MessageObserver observer_;
    shared::LogRing ring_{};
    bool devicesListed_ = false;
    platform::WindowHandle handle_;
};

}  // namespace zvhost
