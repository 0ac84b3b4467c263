#pragma once

#include "platform/d2xx/D2xxLibrary.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zvhost {

// One open D2XX node spoken to directly in command frames; closed when it goes.
class WireLink {
public:
    static std::optional<WireLink> open(const platform::d2xx::D2xxLibrary& library, int index);

    WireLink(WireLink&& other) noexcept;
    WireLink& operator=(WireLink&&) = delete;
    WireLink(const WireLink&) = delete;
    WireLink& operator=(const WireLink&) = delete;
    ~WireLink();

    // Sends command,argument and reads up to replyLength bytes; returns what arrived.
    std::vector<std::uint8_t> query(int command, int argument, std::size_t replyLength) const;

private:
    WireLink(const platform::d2xx::D2xxLibrary& library, FT_HANDLE handle);

    const platform::d2xx::D2xxLibrary& library_;
    FT_HANDLE handle_;
};

}  // namespace zvhost
