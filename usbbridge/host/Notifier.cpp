/*
 * Keeps the target window in an atomic and forwards messages to it.
 */
#include "usbbridge/host/Notifier.h"

#include "platform/messages/HandleRegistry.h"

namespace bridge {

void Notifier::setWindow(std::uint32_t window)
{
    window_ = window;
}

std::uint32_t Notifier::window() const
{
    return window_;
}

void Notifier::post(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) const
{
    // Read once, so the zero test and the post use the same window.
    const std::uint32_t target = window_;
    if (target != 0)
        platform::HandleRegistry::postMessage(target, message, wParam, lParam);
}

}  // namespace bridge
