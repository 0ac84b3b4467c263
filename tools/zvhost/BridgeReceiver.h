#pragma once

#include "platform/messages/WindowHandle.h"
#include "shared/LogRing.h"

#include <QObject>

#include <functional>
#include <string>

namespace zvhost {

// The notification window zvhost hands to the bridge: reads each log text out of the ring as
// WEPM_LOG announces it, and notes when WEPM_DEVICES arrives.
class BridgeReceiver final : public QObject {
public:
    using LogSink = std::function<void(const std::string& text)>;

    explicit BridgeReceiver(LogSink onLog);

    std::uint32_t handle() const;
    shared::LogRing* ring();
    bool devicesListed() const;

protected:
    bool event(QEvent* event) override;

private:
    std::string ringText(std::int64_t start, std::int64_t length) const;

    LogSink onLog_;
    shared::LogRing ring_{};
    bool devicesListed_ = false;
    platform::WindowHandle handle_;
};

}  // namespace zvhost
