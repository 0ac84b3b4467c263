#pragma once

#include <cstdint>

namespace shell {

// Which bridge notifications the main window takes: 0x801-0x81C and 0x826-0x828 while
// subscribed, none otherwise.
class BridgeSubscription {
public:
    void subscribe() { subscribed_ = true; }
    void unsubscribe() { subscribed_ = false; }
    bool isSubscribed() const { return subscribed_; }
    bool takes(std::uint32_t message) const;

private:
    bool subscribed_ = false;
};

}  // namespace shell
