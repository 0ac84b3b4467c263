#pragma once

#include <cstdint>
#include <optional>

namespace standin {

// A fault of the range replies, armed for the block that follows afterBlocks good ones.
struct RangeFault {
    enum class Kind {
        Count = 1,     // the head announces value sectors, and that many follow
        Unmarked,      // the head lacks "SC"
        ShortHead,     // only three bytes of the head
        ShortPayload,  // the payload lacks its last value bytes
        Hold,          // nothing until the test releases the block
    };
    static constexpr int kLast = static_cast<int>(Kind::Hold);

    Kind kind = Kind::Count;
    int afterBlocks = 0;
    int value = 0;
};

// The memory range the host asked for with its range packet, and the transfer that 17,nn runs
// over it block by block.
struct RangeTransfer {
    struct Range {
        std::uint32_t start = 0;
        std::uint32_t count = 0;
    };

    std::optional<Range> requested;
    bool open = false;
    int partition = 0;
    std::uint32_t next = 0;
    std::uint32_t end = 0;
    // A block held back by the Hold fault, sent when released.
    bool held = false;
    std::uint32_t blocksSent = 0;
    std::optional<RangeFault> fault;
};

}  // namespace standin
