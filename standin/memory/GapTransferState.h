#pragma once

#include <cstdint>
#include <optional>

namespace standin {

// The gap transfer of 27,1: sectors of the recording in partition 0, counted from its first
// data sector, then the live stream.
struct GapTransferState {
    bool open = false;
    std::uint32_t next = 0;
    // The end of a range with a count; none: up to the current write position.
    std::optional<std::uint32_t> end;
};

}  // namespace standin
