/*
 * Filters message numbers by two inclusive ranges: 0x81C and 0x826 pass while subscribed, 0x81D to
 * 0x825 between them do not.
 */
#include "manager/shell/mainwindow/BridgeSubscription.h"

namespace shell {

namespace {

constexpr std::uint32_t kFirst = 0x801;
constexpr std::uint32_t kLastOfFirstRange = 0x81C;
constexpr std::uint32_t kSecondRange = 0x826;
constexpr std::uint32_t kLast = 0x828;

}  // namespace

bool BridgeSubscription::takes(std::uint32_t message) const
{
    if (!subscribed_)
        return false;
    return (message >= kFirst && message <= kLastOfFirstRange) || (message >= kSecondRange && message <= kLast);
}

}  // namespace shell
